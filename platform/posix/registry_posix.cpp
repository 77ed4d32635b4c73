/*
 * Keeps registry calls working by turning a root and subkey into a path inside a single registry
 * file, then creating or opening the key there.
 */
#include "platform/registry.h"

#include "posix/reg_file.h"
#include "posix/reg_file_key.h"

namespace platform {

// Every key lives in the emulated registry file.

std::unique_ptr<RegistryKey> CreateRegistryKey(RegistryRoot root, std::string_view subKey)
{
    return posix::CreateRegFileKey(posix::RegistryFilePath(), posix::RegistryKeyPath(root, subKey));
}

std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot root, std::string_view subKey)
{
    return posix::OpenRegFileKey(posix::RegistryFilePath(), posix::RegistryKeyPath(root, subKey));
}

} // namespace platform
