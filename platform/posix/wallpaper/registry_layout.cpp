/*
 * Reads the wallpaper layout from the current user's registry values; a key that cannot be opened
 * counts as centred.
 */
#include "layout.h"

#include "platform/registry.h"

namespace platform::posix {

WallpaperLayout ReadLayoutFromRegistry()
{
    const auto key = OpenRegistryKey(RegistryRoot::CurrentUser, "Control Panel\\Desktop");
    if (!key)
        return WallpaperLayout::Centred;
    return LayoutFromStyleValues(key->GetString("TileWallpaper"), key->GetString("WallpaperStyle"));
}

} // namespace platform::posix
