#include "platform/autostart.h"

#include "posix/autostart_folder.h"

namespace platform {

// The freedesktop autostart folder, which the desktops read at log-on.

bool WriteAutostartEntry(const std::string& name, const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const posix::AutostartFolder folder(posix::AutostartFolderPath());
    if (!folder.Write(name, command))
        return false;
    folder.Sync();
    return true;
}

void DeleteAutostartEntry(const std::string& name)
{
    posix::AutostartFolder(posix::AutostartFolderPath()).Remove(name);
}

} // namespace platform
