#pragma once

#include "posix/wallpaper/drawing/picture_rows.h"
#include "posix/xcb_library.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace platform::posix {

// A reply or an error from the server, freed with its owner.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// The X screen DISPLAY names, through a connection of its own.
class X11Display {
public:
    // Raises ScreenPictureError when there is no such screen to connect to.
    X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    // The RandR monitors, each cut to the screen; the whole screen where the
    // server names none.
    std::vector<ScreenArea> Monitors();

    const XcbLibrary& xcb() const { return *xcb_; }
    xcb_connection_t* connection() const { return connection_->get(); }
    const xcb_screen_t& screen() const { return *screen_; }
    // Whether the connection broke, as after a request the server refused
    // outright.
    bool Failed() const { return connection_->Failed(); }

private:
    std::unique_ptr<const XcbLibrary> xcb_;
    // Open while the connection is: the connection keeps its extension's id.
    std::unique_ptr<const XcbRandrLibrary> randr_;
    std::unique_ptr<XcbConnection> connection_;
    const xcb_screen_t* screen_ = nullptr;
};

} // namespace platform::posix
