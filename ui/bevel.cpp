#include "bevel.h"

#include <QPainter>

TopLineBevel::TopLineBevel(QWidget* parent) : QWidget(parent) {}

void TopLineBevel::paintEvent(QPaintEvent*)
{
    // Etched: a shadow line with a highlight line under it.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
}
