/*
 * Connects to an X screen and lists the monitors on it. The constructor loads libxcb, connects and
 * finds the screen, raising an error if a step fails. Monitors() then asks RandR over the same
 * connection and falls back to the whole screen wherever an answer is lacking, so its list is
 * never empty.
 */
#include "posix/wallpaper/drawing/x11_display.h"

#include "platform/environment.h"

#include <algorithm>
#include <string>

namespace platform::posix {

X11Display::X11Display() : xcb_(XcbLibrary::Open())
{
    if (!xcb_)
        throw ScreenPictureError("the X library libxcb cannot be loaded");
    connection_ = std::make_unique<XcbConnection>(*xcb_, nullptr);
    if (connection_->Failed()) {
        throw ScreenPictureError("cannot connect to the X display \"" + Environment("DISPLAY") + "\"");
    }
    auto screens = xcb_->setup_roots_iterator(xcb_->get_setup(connection_->get()));
    // The iterator only moves one screen at a time. If it runs out before the wanted number, `rem`
    // is 0 and the check below raises.
    for (int i = 0; i < connection_->screenNumber() && screens.rem; ++i)
        xcb_->screen_next(&screens);
    if (!screens.rem)
        throw ScreenPictureError("the X display has no such screen");
    // Points into the connection's own setup data, so it is valid only while the connection is
    // open.
    screen_ = screens.data;
}

std::vector<ScreenArea> X11Display::Monitors()
{
    xcb_connection_t* c = connection_->get();
    const int screenWidth = screen_->width_in_pixels;
    const int screenHeight = screen_->height_in_pixels;
    const std::vector<ScreenArea> whole{{0, 0, screenWidth, screenHeight}};
    // Loaded on the first call and kept for later ones; a failed load is tried again next time.
    if (!randr_)
        randr_ = XcbRandrLibrary::Open();
    if (!randr_)
        return whole;
    const XcbRandrLibrary* randr = randr_.get();
    // A request of an extension the server lacks would close the connection.
    const xcb_query_extension_reply_t* extension = xcb_->get_extension_data(c, randr->id);
    if (!extension || !extension->present)
        return whole;
    // Monitors came with RandR 1.5.
    const ReplyPtr<xcb_randr_query_version_reply_t> version{
        randr->randr_query_version_reply(c, randr->randr_query_version(c, 1, 5), nullptr)};
    if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5))
        return whole;
    // The final 1 asks for active monitors only.
    const ReplyPtr<xcb_randr_get_monitors_reply_t> reply{
        randr->randr_get_monitors_reply(c, randr->randr_get_monitors(c, screen_->root, 1), nullptr)};
    if (!reply)
        return whole;
    std::vector<ScreenArea> monitors;
    for (auto it = randr->randr_get_monitors_monitors_iterator(reply.get()); it.rem;
         randr->randr_monitor_info_next(&it)) {
        // A monitor 800 wide at x = -100 becomes 0 to 700. One wholly off the screen ends with
        // right <= left and is dropped below.
        const int left = std::max<int>(it.data->x, 0);
        const int top = std::max<int>(it.data->y, 0);
        const int right = std::min(it.data->x + it.data->width, screenWidth);
        const int bottom = std::min(it.data->y + it.data->height, screenHeight);
        if (right > left && bottom > top)
            monitors.push_back({left, top, right - left, bottom - top});
    }
    return monitors.empty() ? whole : monitors;
}

} // namespace platform::posix
