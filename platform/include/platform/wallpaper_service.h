#pragma once

#include "platform/wallpaper_layout.h"

#include <memory>
#include <string>

namespace platform {

// The desktop's wallpaper: shows a picture with a layout. A desktop that
// refuses the picture leaves the wallpaper as it was.
class WallpaperService {
public:
    virtual ~WallpaperService() = default;
    // True when the desktop was told to show the picture.
    virtual bool ShowPicture(const std::string& path, WallpaperLayout layout) = 0;
};

// The service of the desktop the program runs on; one that does nothing when
// no desktop is recognised.
std::unique_ptr<WallpaperService> CreateWallpaperService();

} // namespace platform
