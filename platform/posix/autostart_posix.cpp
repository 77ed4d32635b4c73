#include "platform/autostart.h"

#include "posix/autostart_folder.h"

namespace platform {

// The freedesktop autostart folder, which the desktops read at log-on.

bool WriteAutostartEntry(const std::string& name, const std::string& commandLine)
{
    const posix::AutostartFolder folder(posix::AutostartFolderPath());
    if (!folder.Write(name, commandLine))
        return false;
    folder.Sync();
    return true;
}

void DeleteAutostartEntry(const std::string& name)
{
    posix::AutostartFolder(posix::AutostartFolderPath()).Remove(name);
}

} // namespace platform
