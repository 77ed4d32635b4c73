/*
 * Turns a layout into calls on a ScreenCanvas, so that the placing is the same whatever is drawn
 * on. Centring and stretching draw once for each monitor, while tiling hands over the whole list
 * in one call.
 */
#include "posix/wallpaper/drawing/screen_layout.h"

#include "posix/wallpaper/drawing/resampler.h"

#include <algorithm>

namespace platform::posix {

namespace {

// The picture unscaled in the middle of the monitor, cut to it.
void Centre(ScreenCanvas& canvas, PictureRows& picture, const ScreenArea& monitor)
{
    // Rounded down, also below zero.
    const int left = (monitor.width - picture.width()) >> 1;
    const int top = (monitor.height - picture.height()) >> 1;
    // Each axis is cut or moved by itself. A picture 2000 wide on a monitor of 1920 has left =
    // -40, so columns 40 to 1959 go to the monitor's edge; one 801 wide on 1000 starts at 99.
    const ScreenArea part{std::max(0, -left), std::max(0, -top), std::min(picture.width(), monitor.width),
                          std::min(picture.height(), monitor.height)};
    canvas.Draw(picture, part, monitor.x + std::max(0, left), monitor.y + std::max(0, top));
}

} // namespace

void LayOut(ScreenCanvas& canvas, PictureRows& picture, WallpaperLayout layout, const std::vector<ScreenArea>& monitors)
{
    switch (layout) {
    case WallpaperLayout::Centred:
        for (const ScreenArea& monitor : monitors)
            Centre(canvas, picture, monitor);
        break;
    case WallpaperLayout::Stretched:
        for (const ScreenArea& monitor : monitors) {
            // Made anew for each monitor, since their sizes may differ.
            Resampler stretched(picture, monitor.width, monitor.height);
            canvas.Draw(stretched, {0, 0, monitor.width, monitor.height}, monitor.x, monitor.y);
        }
        break;
    case WallpaperLayout::Tiled:
        canvas.Tile(picture, monitors);
        break;
    }
}

} // namespace platform::posix
