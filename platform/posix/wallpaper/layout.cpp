/*
 * Gives a layout's word for command lines and its name for messages.
 */
#include "posix/wallpaper/layout.h"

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
    // Reached for Centred and for a value outside the enum, so the caller gets a usable word in
    // either case.
    return "center";
}

const char* LayoutName(WallpaperLayout layout)
{
    switch (layout) {
    case WallpaperLayout::Centred:
        return "centred";
    case WallpaperLayout::Stretched:
        return "stretched";
    case WallpaperLayout::Tiled:
        return "tiled";
    }
    return "centred";
}

} // namespace platform::posix
