#include "platform/display.h"

#include "platform/environment.h"
#include "posix/unique_fd.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <xcb/xcb.h>

#include <cstring>
#include <memory>

namespace platform {

namespace {

struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};

} // namespace

// Connects as the window's X client does, authorisation included. The X
// library is opened for this alone: linked into the program, it and the
// libraries it needs would be searched first for every symbol the window's
// libraries bind as they load, which made the window's start a few per cent
// slower.
bool X11DisplayReachable(const std::string& display)
{
    const std::string name = display.empty() ? Environment("DISPLAY") : display;
    if (name.empty())
        return false;
    // Without the library the window cannot reach the server either.
    const std::unique_ptr<void, LibraryCloser> xcb(dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL));
    if (!xcb)
        return false;
    const auto connect = reinterpret_cast<decltype(&xcb_connect)>(dlsym(xcb.get(), "xcb_connect"));
    const auto hasError =
        reinterpret_cast<decltype(&xcb_connection_has_error)>(dlsym(xcb.get(), "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<decltype(&xcb_disconnect)>(dlsym(xcb.get(), "xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return false;
    const std::unique_ptr<xcb_connection_t, decltype(disconnect)> connection(connect(name.c_str(), nullptr),
                                                                             disconnect);
    return hasError(connection.get()) == 0;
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
