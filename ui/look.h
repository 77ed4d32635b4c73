#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The windows' fonts and colours. Fonts state every attribute, so that a
// control never takes bold or underline from a zone around it.
QFont UiFont(const QString& face, int characterHeight, bool bold = false, bool underline = false);

// Text colour of a control; its disabled look stays the platform's greyed one.
void SetTextColor(QWidget* widget, const QColor& color);
void SetBackgroundColor(QWidget* widget, const QColor& color);

namespace colors {
inline const QColor kWindow(175, 182, 207);
inline const QColor kText(99, 113, 160);
inline const QColor kNavy(0, 0, 128);
inline const QColor kBrowser(163, 171, 199);
inline const QColor kList(167, 174, 201);
inline const QColor kWhite(255, 255, 255);
inline const QColor kDialog(136, 146, 183);
} // namespace colors
