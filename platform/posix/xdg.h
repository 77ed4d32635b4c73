#pragma once

#include <string>

namespace platform::posix {

// A freedesktop base folder: the variable when it holds an absolute path,
// otherwise `fallback` under the home folder.
std::string XdgBaseDir(const char* variable, const char* fallback);

inline std::string XdgConfigHome() { return XdgBaseDir("XDG_CONFIG_HOME", ".config"); }
inline std::string XdgDataHome() { return XdgBaseDir("XDG_DATA_HOME", ".local/share"); }

// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

} // namespace platform::posix
