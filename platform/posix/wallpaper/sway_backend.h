#pragma once

#include "posix/wallpaper/layout.h"

#include <optional>
#include <string>

namespace platform::posix {

// The sway command that shows the picture on every output; nothing when the
// path cannot be written into a command.
std::optional<std::string> SwayBackgroundCommand(const std::string& path, WallpaperLayout layout);

} // namespace platform::posix
