#pragma once

#include <string>

namespace platform::posix {

// A freedesktop base folder: the variable when it holds an absolute path,
// otherwise `fallback` under the home folder.
std::string XdgBaseDir(const char* variable, const char* fallback);

inline std::string XdgConfigHome()
{
    return XdgBaseDir("XDG_CONFIG_HOME", ".config");
}
inline std::string XdgDataHome()
{
    return XdgBaseDir("XDG_DATA_HOME", ".local/share");
}
// XDG_RUNTIME_DIR when it holds an absolute path; empty otherwise, since the
// runtime folder has no stand-in under the home folder.
std::string XdgRuntimeDir();

// The program's own folder below a base folder: its settings, registry file
// and converted bitmap live there.
std::string ProgramFolder(const std::string& baseDir);

} // namespace platform::posix
