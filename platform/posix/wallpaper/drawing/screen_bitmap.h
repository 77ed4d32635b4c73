#pragma once

#include "posix/wallpaper/drawing/screen_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::posix {

// The whole screen as an uncompressed 24-bit BMP file's bytes, the box
// around every monitor: on each monitor the picture laid out, centred on
// `fill` (0xRRGGBB), stretched, or tiled. Outside every monitor stays `fill`.
std::string ComposeScreen(PictureRows& picture, WallpaperLayout layout, std::uint32_t fill,
                          const std::vector<ScreenArea>& monitors);

// ComposeScreen of the BMP file `picture` on the monitors of the X screen
// DISPLAY names. Raises ScreenPictureError when there is no such screen or
// the picture cannot be read.
std::string ComposeXScreen(const std::string& picture, WallpaperLayout layout, std::uint32_t fill);

} // namespace platform::posix
