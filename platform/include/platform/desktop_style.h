#pragma once

#include "platform/wallpaper_layout.h"

#include <string_view>

namespace platform {

// The current user's desktop settings, below the current user's root of the
// registry, that the system's wallpaper service goes by: the two style values,
// which are written before a picture is handed over and give its layout, and
// the picture's path, which the service records as it takes the picture. At
// each log-on the system shows that picture again in that layout.
inline constexpr std::string_view kDesktopKey = "Control Panel\\Desktop\\";
inline constexpr const char* kTileWallpaperValue = "TileWallpaper";
inline constexpr const char* kWallpaperStyleValue = "WallpaperStyle";
inline constexpr const char* kWallpaperValue = "Wallpaper";

// The data of the two style values for a layout.
struct DesktopStyle {
    const char* tileWallpaper;
    const char* wallpaperStyle;
};

DesktopStyle DesktopStyleOf(WallpaperLayout layout);

// The layout the style values give, as the system reads them: tiled when
// TileWallpaper is "1", else stretched when WallpaperStyle is "2", else
// centred.
WallpaperLayout LayoutOfDesktopStyle(std::string_view tileWallpaper, std::string_view wallpaperStyle);

} // namespace platform
