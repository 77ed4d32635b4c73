#include "platform/desktop_style.h"

namespace platform {

namespace {

constexpr DesktopStyle kCentred{"0", "0"};
constexpr DesktopStyle kStretched{"0", "2"};
constexpr DesktopStyle kTiled{"1", "0"};

} // namespace

DesktopStyle DesktopStyleOf(WallpaperLayout layout)
{
    switch (layout) {
    case WallpaperLayout::Centred:
        return kCentred;
    case WallpaperLayout::Stretched:
        return kStretched;
    case WallpaperLayout::Tiled:
        break;
    }
    return kTiled;
}

WallpaperLayout LayoutOfDesktopStyle(std::string_view tileWallpaper, std::string_view wallpaperStyle)
{
    if (tileWallpaper == kTiled.tileWallpaper)
        return WallpaperLayout::Tiled;
    if (wallpaperStyle == kStretched.wallpaperStyle)
        return WallpaperLayout::Stretched;
    return WallpaperLayout::Centred;
}

} // namespace platform
