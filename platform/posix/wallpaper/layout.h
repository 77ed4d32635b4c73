#pragma once

#include <optional>
#include <string>

namespace platform::posix {

enum class WallpaperLayout { Centred, Stretched, Tiled };

// The layout the desktop style values name, read as the system reads them:
// TileWallpaper "1" tiles; otherwise WallpaperStyle "2" stretches; anything
// else, a missing value included, centres.
WallpaperLayout LayoutFromStyleValues(const std::optional<std::string>& tileWallpaper,
                                      const std::optional<std::string>& wallpaperStyle);

// "center", "stretch" or "tile": the mode words of swaybg, sway's "output
// ... bg" command and the pcmanfm tools alike.
const char* LayoutModeWord(WallpaperLayout layout);

// "centred", "stretched" or "tiled", for messages.
const char* LayoutName(WallpaperLayout layout);

// The layout set in the current user's "Control Panel\Desktop" key.
WallpaperLayout ReadLayoutFromRegistry();

} // namespace platform::posix
