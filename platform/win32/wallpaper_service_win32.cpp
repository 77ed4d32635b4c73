#include "platform/wallpaper_service.h"

#include <windows.h>

namespace platform {

namespace {

// The system's own service takes the layout from the desktop style values,
// which are in the registry before the call; the layout given adds nothing.
class SystemWallpaperService final : public WallpaperService {
public:
    bool ShowPicture(const std::string& path, WallpaperLayout) override
    {
        return SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(path.c_str()),
                                     SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE)
               != FALSE;
    }

    // The system shows the recorded wallpaper again at each log-on by itself.
    bool ShowLastPictureAgain() override { return true; }
};

} // namespace

std::unique_ptr<WallpaperService> CreateWallpaperService()
{
    return std::make_unique<SystemWallpaperService>();
}

} // namespace platform
