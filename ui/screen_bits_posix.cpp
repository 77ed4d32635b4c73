#include "screen_bits.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

int ScreenBitsPerPixel(const QScreen& screen)
{
    const int depth = screen.depth();
    // Elsewhere (Wayland, offscreen) the colour depth is all there is to ask;
    // the offscreen platform answers as X11 but has no server behind it.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return depth;
    // The X server lists how many bits a pixel of each depth takes.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format)) {
        if (format.data->depth == depth)
            return format.data->bits_per_pixel;
    }
    return depth;
}
