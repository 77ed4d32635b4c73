#include "core/set_wallpaper.h"

#include "core/error.h"
#include "picture/jpeg_bitmap.h"
#include "platform/ascii.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/wallpaper_service.h"

#include <memory>

namespace core {

namespace {

struct Style {
    const char* tileWallpaper;
    const char* wallpaperStyle;
    platform::WallpaperLayout layout;
};

// Centred, stretched, and tiled for every other code.
Style StyleFor(char styleCode)
{
    switch (styleCode) {
    case '0':
        return {"0", "0", platform::WallpaperLayout::Centred};
    case '1':
        return {"0", "2", platform::WallpaperLayout::Stretched};
    default:
        return {"1", "0", platform::WallpaperLayout::Tiled};
    }
}

void SetStyleValue(platform::RegistryKey* key, const char* name, const char* data)
{
    if (!key || !key->SetString(name, data))
        throw Error(FormatMessage("Failed to set data for '%s'", {name}));
}

} // namespace

bool IsJpegPath(std::string_view path)
{
    const auto folder = path.find_last_of(platform::kPathDelimiters);
    const std::string_view name = folder == std::string_view::npos ? path : path.substr(folder + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = name.substr(dot + 1);
    return platform::EqualsIgnoringCase(extension, "jpg") || platform::EqualsIgnoringCase(extension, "jpeg");
}

bool SetWallpaper(const std::string& entry, const Desktop& desktop)
{
    // Closed when this returns or raises, after the wallpaper call.
    const std::unique_ptr<platform::RegistryKey> key =
        platform::CreateRegistryKey(platform::RegistryRoot::CurrentUser, "Control Panel\\Desktop\\");
    const Style style = StyleFor(entry.empty() ? '\0' : entry.front());
    SetStyleValue(key.get(), "TileWallpaper", style.tileWallpaper);
    SetStyleValue(key.get(), "WallpaperStyle", style.wallpaperStyle);

    std::string path = entry.empty() ? std::string() : entry.substr(1);
    if (IsJpegPath(path)) {
        std::string bitmap = platform::ConvertedBitmapPath();
        ConvertJpegToBitmap(path, bitmap, desktop.colorDepth);
        path = std::move(bitmap);
    }
    return desktop.service.ShowPicture(path, style.layout);
}

} // namespace core
