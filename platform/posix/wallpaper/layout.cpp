#include "layout.h"

namespace platform::posix {

WallpaperLayout LayoutFromStyleValues(const std::optional<std::string>& tileWallpaper,
                                      const std::optional<std::string>& wallpaperStyle)
{
    if (tileWallpaper == "1")
        return WallpaperLayout::Tiled;
    if (wallpaperStyle == "2")
        return WallpaperLayout::Stretched;
    return WallpaperLayout::Centred;
}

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
