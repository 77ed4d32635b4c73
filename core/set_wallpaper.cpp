/*
 * Makes an entry the desktop wallpaper. The tile and style values for the entry's layout are
 * stored under the current user's desktop key first, and only then do the picture's path and the
 * layout go to the wallpaper service. A JPEG takes a detour through a converted bitmap, whose path
 * replaces the picture's own.
 */
#include "core/set_wallpaper.h"

#include "core/error.h"
#include "core/picture/picture_file.h"
#include "core/wallpaper_entry.h"
#include "picture/jpeg_bitmap.h"
#include "platform/desktop_style.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/wallpaper_service.h"

#include <memory>

namespace core {

namespace {

// A null key raises the same error as a failed write, so the caller passes on what it got without
// a check.
void SetStyleValue(platform::RegistryKey* key, const char* name, const char* data)
{
    if (!key || !key->SetString(name, data))
        throw Error(FormatMessage("Failed to set data for '%s'", {name}));
}

} // namespace

bool SetWallpaper(const std::string& entry, const Desktop& desktop)
{
    // Closed when this returns or raises, after the wallpaper call.
    const std::unique_ptr<platform::RegistryKey> key = platform::CreateRegistryKey(platform::RegistryRoot::CurrentUser,
                                                                                   platform::kDesktopKey);
    const platform::WallpaperLayout layout = WallpaperEntryLayout(entry);
    const platform::DesktopStyle style = platform::DesktopStyleOf(layout);
    SetStyleValue(key.get(), platform::kTileWallpaperValue, style.tileWallpaper);
    SetStyleValue(key.get(), platform::kWallpaperStyleValue, style.wallpaperStyle);

    std::string path = WallpaperEntryPath(entry);
    if (PictureKindOf(path) == PictureKind::Jpeg) {
        std::string bitmap = platform::ConvertedBitmapPath();
        ConvertJpegToBitmap(path, bitmap, desktop.colorDepth);
        path = std::move(bitmap);
    }
    return desktop.service.ShowPicture(path, layout);
}

} // namespace core
