// Drawing the screen as Windows' desktop would, for the desktops that cannot lay a picture out that way.
#pragma once

#include "platform/wallpaper_layout.h"
#include "posix/wallpaper/drawing/picture_rows.h"

#include <vector>

namespace platform::posix {

// Where a picture of the whole screen is drawn: the root window's pixmap, or
// a bitmap in memory. Places are the screen's pixels.
class ScreenCanvas {
public:
    virtual ~ScreenCanvas() = default;
    // Draws `part` of the picture, unscaled, with its top-left corner at
    // (x, y).
    virtual void Draw(PictureRows& picture, const ScreenArea& part, int x, int y) = 0;
    // Covers each area with copies of the picture laid from its top-left
    // corner.
    virtual void Tile(PictureRows& picture, const std::vector<ScreenArea>& areas) = 0;
};

// The picture on each monitor as Windows lays it out: unscaled in the middle
// (half a pixel left over goes to the right and the bottom, as feh leaves
// it), stretched to the monitor, or tiled from the monitor's top-left corner.
void LayOut(ScreenCanvas& canvas, PictureRows& picture, WallpaperLayout layout,
            const std::vector<ScreenArea>& monitors);

} // namespace platform::posix
