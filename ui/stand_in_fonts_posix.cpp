#include "stand_in_fonts.h"

// fontconfig finds them among the system's fonts (scripts/deps.sh installs
// them).
void EnsureStandInFonts() {}

// Text is laid out at the fonts' own widths here already.
void SpaceStandInAsDesigned(QFont&, const QString&) {}
