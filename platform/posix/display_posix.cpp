#include "platform/display.h"

#include "posix/process.h"
#include "posix/xcb_library.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Connects as Qt's xcb plugin does, authorisation included.
bool X11Reachable(std::string display)
{
    if (display.empty())
        display = Environment("DISPLAY");
    if (display.empty())
        return false;
    // Without the library Qt's xcb plugin cannot start either.
    const auto xcb = posix::XcbLibrary::Open();
    return xcb && !posix::XcbConnection(*xcb, display.c_str()).Failed();
}

// A Wayland compositor asks for no authorisation: its socket answering is
// enough.
bool WaylandReachable()
{
    const std::string name = Environment("WAYLAND_DISPLAY");
    if (name.empty())
        return false;
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtime = Environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const posix::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket && connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool PluginReachable(std::string_view plugin, const std::string& x11Display)
{
    const std::string_view name = plugin.substr(0, plugin.find(':'));
    if (name == "xcb")
        return X11Reachable(x11Display);
    if (name.starts_with("wayland"))
        return WaylandReachable();
    return !name.empty();
}

} // namespace

bool DisplayReachable(const std::string& plugins, const std::string& x11Display)
{
    // Debian's Qt starts on X unless told otherwise.
    std::string_view list = plugins.empty() ? std::string_view("xcb") : std::string_view(plugins);
    while (true) {
        const auto end = list.find(';');
        if (PluginReachable(list.substr(0, end), x11Display))
            return true;
        if (end == std::string_view::npos)
            return false;
        list.remove_prefix(end + 1);
    }
}

} // namespace platform
