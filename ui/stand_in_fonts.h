#pragma once

class QFont;
class QString;

// Makes the free fonts that stand in for the windows' faces (look.h) known to
// the program, once, where the system does not provide them itself.
void EnsureStandInFonts();

// Where the stand-in takes the place of `face` in `font`, spaces its letters
// as they are drawn at the design's sizes, so that each caption keeps the
// width it was laid out for.
void SpaceStandInAsDesigned(QFont& font, const QString& face);
