#pragma once

#include "platform/wallpaper_layout.h"

#include <string>
#include <string_view>

namespace core {

// A wallpaper entry, as the list holds it and the settings file stores it: the
// style code, one character, followed directly by the picture's full path.
// The style code is the alignment selector's item written as a digit: '0'
// centred, '1' stretched, '2' tiled.

// The entry of a picture as it is first added: centred.
std::string NewWallpaperEntry(std::string_view path);

// The picture's path: everything after the style code.
std::string WallpaperEntryPath(std::string_view entry);

// The layout the style code names: '0' centred, '1' stretched, tiled for any
// other code.
platform::WallpaperLayout WallpaperEntryLayout(std::string_view entry);

// The alignment selector's item for the style code: the digit's value, which
// for '3' to '9' lies beyond the items; 0 for a code that is no digit.
int WallpaperEntryStyleIndex(std::string_view entry);

// Gives the entry the style code of the alignment selector's item `index`;
// its path stays.
void SetWallpaperEntryStyle(std::string& entry, int index);

// The text after the entry's last path separator; the whole entry, style code
// included, when it has none.
std::string WallpaperDisplayName(std::string_view entry);

} // namespace core
