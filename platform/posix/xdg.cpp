/*
 * Resolves base folders from the environment, ignoring relative values; only the non-runtime ones
 * fall back to the home folder.
 */
#include "posix/xdg.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::posix {

namespace {

std::string HomeDir()
{
    // An empty HOME counts as unset, and the user database is asked next.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

} // namespace

std::string XdgBaseDir(const char* variable, const char* fallback)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    std::string home = HomeDir();
    // Both "/root" and "/root/" give "/root/.config".
    if (home.back() != '/')
        home += '/';
    return home + fallback;
}

std::string XdgRuntimeDir()
{
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    return value && value[0] == '/' ? value : "";
}

std::string ProgramFolder(const std::string& baseDir)
{
    return baseDir + "/morvelant";
}

} // namespace platform::posix
