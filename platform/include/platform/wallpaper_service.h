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
    // At a log-on, where the desktop forgot its wallpaper when the user logged
    // out: shows the picture last handed to the service again, in the layout
    // the desktop style values give, as Windows does by itself at every
    // log-on. Desktops that keep their wallpaper are not told again, and
    // nothing happens when no picture was handed over yet or the picture is
    // gone. False when the desktop could not be told.
    virtual bool ShowLastPictureAgain() = 0;
};

// The service of the desktop the program runs on; one that does nothing when
// no desktop is recognised.
std::unique_ptr<WallpaperService> CreateWallpaperService();

} // namespace platform
