#include "core/set_wallpaper.h"

#include "core/error.h"
#include "core/picture/picture_file.h"
#include "core/wallpaper_entry.h"
#include "picture/jpeg_bitmap.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/wallpaper_service.h"

#include <memory>

namespace core {

namespace {

// The desktop style values of a layout.
struct StyleValues {
    const char* tileWallpaper;
    const char* wallpaperStyle;
};

StyleValues StyleValuesFor(platform::WallpaperLayout layout)
{
    switch (layout) {
    case platform::WallpaperLayout::Centred:
        return {"0", "0"};
    case platform::WallpaperLayout::Stretched:
        return {"0", "2"};
    case platform::WallpaperLayout::Tiled:
        break;
    }
    return {"1", "0"};
}

void SetStyleValue(platform::RegistryKey* key, const char* name, const char* data)
{
    if (!key || !key->SetString(name, data))
        throw Error(FormatMessage("Failed to set data for '%s'", {name}));
}

} // namespace

bool SetWallpaper(const std::string& entry, const Desktop& desktop)
{
    // Closed when this returns or raises, after the wallpaper call.
    const std::unique_ptr<platform::RegistryKey> key =
        platform::CreateRegistryKey(platform::RegistryRoot::CurrentUser, "Control Panel\\Desktop\\");
    const platform::WallpaperLayout layout = WallpaperEntryLayout(entry);
    const StyleValues values = StyleValuesFor(layout);
    SetStyleValue(key.get(), "TileWallpaper", values.tileWallpaper);
    SetStyleValue(key.get(), "WallpaperStyle", values.wallpaperStyle);

    std::string path = WallpaperEntryPath(entry);
    if (PictureKindOf(path) == PictureKind::Jpeg) {
        std::string bitmap = platform::ConvertedBitmapPath();
        ConvertJpegToBitmap(path, bitmap, desktop.colorDepth);
        path = std::move(bitmap);
    }
    return desktop.service.SetDeskWallpaper(path, layout);
}

} // namespace core
