#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The windows' fonts and colours. Fonts state every attribute, so that a
// control never takes bold or underline from a zone around it.
QFont UiFont(const QString& face, int characterHeight, bool bold = false, bool underline = false);

// The free font that stands in for one of the windows' faces where that face
// is not installed: metric-compatible where such a font exists, so that every
// caption keeps the width it was laid out for.
QString SubstituteFace(const QString& face);

// Gives a window a whole palette on the ground `background`, every role set,
// so that no colour of the system's theme (a dark one say) shows through.
// Buttons and panels take the classic light system colours the windows were
// designed against.
void SetWindowLook(QWidget* window, const QColor& background);

// Text colour of a control; its disabled look stays the greyed one.
void SetTextColor(QWidget* widget, const QColor& color);
// The ground of a control in every state, whichever role its kind fills with.
void SetBackgroundColor(QWidget* widget, const QColor& color);

namespace colors {
inline const QColor kWindow(175, 182, 207);
inline const QColor kText(99, 113, 160);
inline const QColor kNavy(0, 0, 128);
inline const QColor kBrowser(163, 171, 199);
inline const QColor kList(167, 174, 201);
inline const QColor kWhite(255, 255, 255);
inline const QColor kBlack(0, 0, 0);
inline const QColor kDialog(136, 146, 183);
inline const QColor kButtonFace(240, 240, 240);
} // namespace colors
