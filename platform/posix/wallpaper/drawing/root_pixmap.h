#pragma once

#include "posix/wallpaper/drawing/screen_layout.h"
#include "posix/wallpaper/drawing/x11_display.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform::posix {

// A picture of the screen's size drawn on the X server, then made the root
// window's background for good: the server keeps it after the program ends,
// and publishes it as _XROOTPMAP_ID and ESETROOT_PMAP_ID, where compositors
// and transparent terminals look for it. The picture set before in the same way is freed.
// Every failure raises ScreenPictureError; until Publish() nothing shows.
class RootPixmap final : public ScreenCanvas {
public:
    // Makes the pixmap, all black.
    explicit RootPixmap(const X11Display& display);
    RootPixmap(const RootPixmap&) = delete;
    RootPixmap& operator=(const RootPixmap&) = delete;

    void Draw(PictureRows& picture, const ScreenArea& part, int x, int y) override;
    void Tile(PictureRows& picture, const std::vector<ScreenArea>& areas) override;
    void Publish();

private:
    // How the server lays out the screen's pixels in an image.
    struct PixelFormat {
        int depth = 0;
        int bitsPerPixel = 0;
        int scanlinePad = 0;
        bool leastSignificantFirst = true;
        std::array<std::uint32_t, 3> masks{}; // blue, green, red
        // Its pixels are blue, green, red and a spare byte, as the rows come.
        bool bgrx = false;

        std::size_t RowBytes(int width) const;
        void Pack(const std::uint8_t* bgrx, int width, std::uint8_t* out) const;
    };

    void FindPixelFormat();
    xcb_pixmap_t MakePixmap(int width, int height);
    void Upload(xcb_drawable_t drawable, PictureRows& picture, const ScreenArea& part, int x, int y);
    // Waits until the server has handled every request so far; raises
    // ScreenPictureError on the first one it refused, except those of the
    // request `ignored`.
    void Sync(std::uint8_t ignored = 0);
    xcb_atom_t Atom(const char* name);
    std::uint32_t RootPixmapProperty(xcb_atom_t property);

    const X11Display& display_;
    const XcbLibrary* xcb_;
    xcb_connection_t* c_;
    const xcb_screen_t* screen_;
    PixelFormat format_;
    std::size_t mostRequestBytes_ = 0;
    xcb_pixmap_t pixmap_ = 0;
    xcb_gcontext_t gc_ = 0;
};

} // namespace platform::posix
