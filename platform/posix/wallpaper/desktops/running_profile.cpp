/*
 * Finds the desktop process by walking /proc, matching owner and program name, then reads the
 * profile from its arguments. The first match that carries --desktop decides. An unreadable entry
 * is passed over, and a walk that fails or finds none gives "default".
 */
#include "posix/wallpaper/desktops/running_profile.h"

#include "platform/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace platform::posix {

namespace {

std::vector<std::string> CommandLine(const std::filesystem::path& process)
{
    // Arguments are separated by null bytes; a process that has ended, or has no command line,
    // yields none and the caller skips it.
    const std::string text = ReadWholeFile((process / "cmdline").string()).value_or("");
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        // Without a closing null `end` is npos, and the huge count makes substr take the rest.
        arguments.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return arguments;
}

} // namespace

std::string RunningProfile(const std::string& program)
{
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        struct stat owner {};
        const std::string name = it->path().filename().string();
        // Only all-digit names are processes; stat can still fail when one ends during the walk.
        if (name.find_first_not_of("0123456789") != std::string::npos || stat(it->path().c_str(), &owner) != 0
            || owner.st_uid != getuid())
            continue;
        const std::vector<std::string> arguments = CommandLine(it->path());
        if (arguments.empty() || std::filesystem::path(arguments[0]).filename() != program)
            continue;
        bool desktop = false;
        std::string profile = "default";
        // A later option overrides an earlier one; -p as the last argument has no value and
        // changes nothing.
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            if (argument == "--desktop")
                desktop = true;
            else if (argument.rfind("--profile=", 0) == 0)
                profile = argument.substr(10);
            else if ((argument == "--profile" || argument == "-p") && i + 1 < arguments.size())
                profile = arguments[++i];
        }
        if (desktop)
            return profile;
    }
    return "default";
}

} // namespace platform::posix
