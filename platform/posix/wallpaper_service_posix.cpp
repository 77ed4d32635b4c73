#include "wallpaper_service.h"

namespace platform {

namespace {

class NullWallpaperService final : public WallpaperService {
public:
    void SetDeskWallpaper(const std::string&) override {}
};

} // namespace

std::unique_ptr<WallpaperService> CreateWallpaperService()
{
    return std::make_unique<NullWallpaperService>();
}

} // namespace platform
