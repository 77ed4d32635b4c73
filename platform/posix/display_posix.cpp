#include "platform/display.h"

#include "platform/environment.h"
#include "posix/unique_fd.h"
#include "posix/xcb_library.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

namespace platform {

// Connects as the window's X client does, authorisation included.
bool X11DisplayReachable(const std::string& display)
{
    const std::string name = display.empty() ? Environment("DISPLAY") : display;
    if (name.empty())
        return false;
    // Without the library the window cannot reach the server either.
    const auto xcb = posix::XcbLibrary::Open();
    return xcb && !posix::XcbConnection(*xcb, name.c_str()).Failed();
}

// A Wayland compositor asks for no authorisation: its socket answering is
// enough. The folder is taken as the compositor's client library takes it.
bool WaylandDisplayReachable()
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

} // namespace platform
