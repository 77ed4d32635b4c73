#pragma once

#include <string>

namespace platform::posix {

// Plasma's FillMode numbers (QtQuick's Image.FillMode).
enum PlasmaFillMode { kPlasmaStretch = 0, kPlasmaTile = 3, kPlasmaPad = 6 };

// The desktop script that sets the picture and fill mode on every desktop of
// every screen and activity. Plasma from 6.6 has no tiling, so the script
// falls back to centred (Pad) there; it prints the mode it used and Plasma's
// version, "<mode> <version>".
std::string PlasmaWallpaperScript(const std::string& imageUri, int fillMode);

} // namespace platform::posix
