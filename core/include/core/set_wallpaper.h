#pragma once

#include <string>

namespace platform {
class WallpaperService;
}

namespace core {

// What applying a wallpaper needs from the machine it runs on.
struct Desktop {
    platform::WallpaperService& service;
    // Bits per pixel of the screen; fixes the pixel format of a converted JPEG.
    int colorDepth;
};

// Applies one wallpaper entry (style code, then the picture's path): writes
// the desktop style values, converts a JPEG picture (PictureKindOf) to the
// converted bitmap, and hands the resulting path, with the layout the style
// code names, to the desktop's wallpaper service. Raises core::Error with the
// system's message when a step fails; the steps before it keep their effects.
// Returns whether the desktop was told to show the picture (the window never
// asks; a change run's exit status does).
bool SetWallpaper(const std::string& entry, const Desktop& desktop);

} // namespace core
