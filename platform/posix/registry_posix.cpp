#include "registry.h"

#include "autostart_folder_key.h"
#include "reg_file.h"
#include "reg_file_key.h"

namespace platform {

// The Run key is the freedesktop autostart folder, which the desktops read at
// log-on; every other key lives in the emulated registry file.

std::unique_ptr<RegistryKey> CreateRegistryKey(RegistryRoot root, std::string_view subKey)
{
    if (posix::IsRunKey(root, subKey))
        return posix::CreateAutostartFolderKey();
    return posix::CreateRegFileKey(posix::RegistryFilePath(), posix::RegistryKeyPath(root, subKey));
}

std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot root, std::string_view subKey)
{
    if (posix::IsRunKey(root, subKey))
        return posix::OpenAutostartFolderKey();
    return posix::OpenRegFileKey(posix::RegistryFilePath(), posix::RegistryKeyPath(root, subKey));
}

} // namespace platform
