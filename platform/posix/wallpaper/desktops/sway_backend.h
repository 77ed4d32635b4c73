#pragma once

#include "posix/wallpaper/desktops/layout.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::posix {

// The sway command that shows the picture on every output, `fill` (0xRRGGBB)
// around it; nothing when the path cannot be written into a command.
std::optional<std::string> SwayBackgroundCommand(const std::string& path, WallpaperLayout layout, std::uint32_t fill);

// The colour sway's own configuration (`swaymsg -t get_config`'s text) gives
// its background, shown around a centred picture: an "output ... bg #rrggbb
// solid_color" line's, or a picture's fill colour; the line for every output
// ("*") first. Nothing when no line gives one.
std::optional<std::uint32_t> SwayConfiguredColour(const std::string& config);

} // namespace platform::posix
