#pragma once

#include "platform/wallpaper_layout.h"

namespace platform::posix {

using platform::WallpaperLayout;

// "center", "stretch" or "tile": the mode words of swaybg, sway's "output
// ... bg" command and the pcmanfm tools alike.
const char* LayoutModeWord(WallpaperLayout layout);

} // namespace platform::posix
