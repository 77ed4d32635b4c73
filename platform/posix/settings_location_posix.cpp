/*
 * Places the per-user settings file in the program's folder under the XDG configuration home,
 * creates that folder, and tells whether a folder refuses writing.
 */
#include "per_user_settings.h"
#include "platform/file.h"
#include "posix/xdg.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

bool FolderDeniesWriting(const std::string& folder)
{
    if (access(folder.c_str(), W_OK) == 0)
        return false;
    // Other errors, such as ENOENT for a missing folder, do not count as denial.
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

std::string PerUserSettingsPath()
{
    return posix::ProgramFolder(posix::XdgConfigHome()) + "/morvelant.ini";
}

bool MakePerUserSettingsFolder()
{
    return MakeFolders(posix::ProgramFolder(posix::XdgConfigHome()));
}

} // namespace platform
