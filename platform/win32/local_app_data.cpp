/*
 * Asks the shell for the local application data folder, creating it if needed, and appends the
 * program's name.
 */
#include "win32/local_app_data.h"

#include <windows.h>

#include <shlobj.h>

namespace platform {

std::string LocalProgramFolder()
{
    char folder[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return std::string(folder) + "\\Morvelant";
}

} // namespace platform
