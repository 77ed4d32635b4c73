#include "window_platform.h"

#include "platform/ascii.h"
#include "platform/display.h"

#include <cstdlib>
#include <string_view>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The value of Qt's option `name` ("-platform", also written "--platform");
// the last one given counts, as for Qt.
std::string OptionValue(const std::vector<std::string>& arguments, std::string_view name)
{
    std::string value;
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument.starts_with("--"))
            argument.remove_prefix(1);
        if (argument == name)
            value = arguments[++i];
    }
    return value;
}

// Qt's choice: the command line, then QT_QPA_PLATFORM, then Wayland first in
// a Wayland session other than GNOME's; empty for the built-in default.
std::string PlatformPlugins(const std::vector<std::string>& arguments)
{
    if (std::string plugins = OptionValue(arguments, "-platform"); !plugins.empty())
        return plugins;
    if (std::string plugins = Environment("QT_QPA_PLATFORM"); !plugins.empty())
        return plugins;
    if (Environment("XDG_SESSION_TYPE") == "wayland") {
        const bool gnome = platform::AsciiLower(Environment("XDG_CURRENT_DESKTOP")).find("gnome") != std::string::npos
                           || platform::AsciiLower(Environment("DESKTOP_SESSION")).find("gnome") != std::string::npos;
        if (!gnome)
            return "wayland;xcb";
    }
    return "";
}

} // namespace

bool WindowCanBeShown(const std::vector<std::string>& arguments)
{
    return platform::DisplayReachable(PlatformPlugins(arguments), OptionValue(arguments, "-display"));
}
