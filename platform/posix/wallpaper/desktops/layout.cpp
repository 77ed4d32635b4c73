/*
 * Maps a layout to its mode word; Centred, like any value outside the enumerators, falls to the
 * final return.
 */
#include "posix/wallpaper/desktops/layout.h"

namespace platform::posix {

const char* LayoutModeWord(WallpaperLayout layout)
{
    switch (layout) {
    case WallpaperLayout::Stretched:
        return "stretch";
    case WallpaperLayout::Tiled:
        return "tile";
    case WallpaperLayout::Centred:
        break;
    }
    return "center";
}

} // namespace platform::posix
