/*
 * Shifts a window's rectangle into a screen's available area, each axis on its own.
 */
#include "on_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// One axis: pulled back from the far edge first, then from the near one.
int Kept(int start, int length, int availableStart, int availableLength)
{
    // A window 1200 long at 50, in an area from 0 to 1000: min(50, -200) is -200, then max gives
    // 0.
    return std::max(std::min(start, availableStart + availableLength - length), availableStart);
}

} // namespace

QPoint KeptOnScreen(const QRect& window, const QRect& available)
{
    return {Kept(window.x(), window.width(), available.x(), available.width()),
            Kept(window.y(), window.height(), available.y(), available.height())};
}

void PlaceOnScreen(QWidget* window, QPoint designed)
{
    // Moved first, since the frame geometry clamped below starts from this place.
    window->move(designed);
    const QScreen* screen = QGuiApplication::screenAt(designed);
    if (!screen)
        screen = window->screen();
    if (screen)
        window->move(KeptOnScreen(window->frameGeometry(), screen->availableGeometry()));
}
