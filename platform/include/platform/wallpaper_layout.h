#pragma once

namespace platform {

// How the desktop fits a picture to the screen.
enum class WallpaperLayout { Centred, Stretched, Tiled };

} // namespace platform
