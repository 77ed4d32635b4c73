#pragma once

#include "platform/registry.h"

#include <memory>
#include <string>

namespace platform::posix {

// Where the emulated registry lives: registry.reg in the program's folder
// below XDG_CONFIG_HOME.
std::string RegistryFilePath();

// Keys of the registry file at `file` (see RegFile), `key` being the full
// path. Each change is read from and written to the file at once, replacing it
// whole, so that other programs' keys and values in it are kept and a key has
// nothing left to flush. The file and its folder are made on the first write.

// Opens the key, adding it to the file when missing. Null when the file cannot
// be read or the key cannot be added.
std::unique_ptr<RegistryKey> CreateRegFileKey(std::string file, std::string key);

// Null when the key is not in the file or the file cannot be read.
std::unique_ptr<RegistryKey> OpenRegFileKey(std::string file, std::string key);

} // namespace platform::posix
