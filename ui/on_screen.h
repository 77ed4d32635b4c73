#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Where `window` goes so that it lies within `available`: moved just enough,
// and where it cannot fit, its top-left corner kept in view.
QPoint KeptOnScreen(const QRect& window, const QRect& available);

// Moves a top-level window to its designed place, or as near to it as keeps
// it whole on the available area of the screen there.
void PlaceOnScreen(QWidget* window, QPoint designed);
