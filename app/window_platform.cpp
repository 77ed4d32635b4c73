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

// The platform plugins to try, as Qt's list "name[:options];name...": the
// command line's, then QT_QPA_PLATFORM's, then in a Wayland session
// (WAYLAND_DISPLAY, or XDG_SESSION_TYPE wayland) Wayland first, as Qt 6
// tries, and X (XWayland) after; but on GNOME X first. GNOME draws no title
// bar on a Wayland window, so Qt draws its own there, foreign to GNOME and
// to nothing else on the screen; on XWayland GNOME frames the window as
// every other X program's. Elsewhere the plugin Qt was built to start with.
std::string PlatformPlugins(const std::vector<std::string>& arguments)
{
    if (std::string plugins = OptionValue(arguments, "-platform"); !plugins.empty())
        return plugins;
    if (std::string plugins = Environment("QT_QPA_PLATFORM"); !plugins.empty())
        return plugins;
    if (!Environment("WAYLAND_DISPLAY").empty() || Environment("XDG_SESSION_TYPE") == "wayland") {
        const bool gnome = platform::AsciiLower(Environment("XDG_CURRENT_DESKTOP")).find("gnome") != std::string::npos
                           || platform::AsciiLower(Environment("DESKTOP_SESSION")).find("gnome") != std::string::npos;
        return gnome ? "xcb;wayland" : "wayland;xcb";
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

std::string WindowPlatform(const std::vector<std::string>& arguments)
{
    // Each plugin is tried in turn, as Qt does.
    const std::string plugins = PlatformPlugins(arguments);
    const std::string x11Display = OptionValue(arguments, "-display");
    std::string_view list = plugins;
    while (true) {
        const auto end = list.find(';');
        if (const std::string_view plugin = list.substr(0, end); PluginCanStart(plugin, x11Display))
            return std::string(plugin);
        if (end == std::string_view::npos)
            return {};
        list.remove_prefix(end + 1);
    }
}
