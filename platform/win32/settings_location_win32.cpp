#include "per_user_settings.h"
#include "platform/file.h"
#include "win32/local_app_data.h"

#include <windows.h>

namespace platform {

// Local, not roaming: the settings name this machine's files.
std::string PerUserSettingsPath()
{
    return LocalProgramFolder() + "\\morvelant.ini";
}

bool MakePerUserSettingsFolder()
{
    const std::string folder = LocalProgramFolder();
    CreateDirectoryA(folder.c_str(), nullptr);
    return IsDirectory(folder);
}

} // namespace platform
