#include "window_platform.h"

#include "platform/ascii.h"
#include "platform/display.h"
#include "platform/environment.h"

#include <string_view>

namespace {

using platform::Environment;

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

// Qt's choice of platform plugins, as its list "name[:options];name...": the
// command line, then QT_QPA_PLATFORM, then Wayland first in a Wayland session
// other than GNOME's, else the plugin Qt was built to start with.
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
    return MORVELANT_QT_DEFAULT_PLATFORM;
}

// Whether Qt's plugin can start: xcb and the wayland plugins need their
// display server; the others (the system's own, offscreen, minimal) need none.
bool PluginCanStart(std::string_view plugin, const std::string& x11Display)
{
    const std::string_view name = plugin.substr(0, plugin.find(':'));
    if (name == "xcb")
        return platform::X11DisplayReachable(x11Display);
    if (name.starts_with("wayland"))
        return platform::WaylandDisplayReachable();
    return !name.empty();
}

} // namespace

bool WindowCanBeShown(const std::vector<std::string>& arguments)
{
    // Each plugin is tried in turn, as Qt does.
    const std::string plugins = PlatformPlugins(arguments);
    const std::string x11Display = OptionValue(arguments, "-display");
    std::string_view list = plugins;
    while (true) {
        const auto end = list.find(';');
        if (PluginCanStart(list.substr(0, end), x11Display))
            return true;
        if (end == std::string_view::npos)
            return false;
        list.remove_prefix(end + 1);
    }
}
