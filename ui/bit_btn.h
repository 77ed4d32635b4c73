#pragma once

#include <QPushButton>

// A push button with a glyph left of its caption. Its kind gives the glyph and
// part of its behaviour: a close button closes its window, an OK button
// accepts its dialog and is the default button, an abort button only shows
// its glyph.
class BitBtn : public QPushButton {
    Q_OBJECT

public:
    enum class Kind { Close, Abort, Ok };

    BitBtn(Kind kind, const QString& caption, QWidget* parent = nullptr);
};
