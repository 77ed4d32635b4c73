/*
 * Paints a group box through the style, from an option rebuilt on each call out of the widget's
 * current state and the title.
 */
#include "zone.h"

#include <QStylePainter>

#include <utility>

Zone::Zone(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title))
{
    // The title is only painted, so assistive tools get it as the accessible name.
    setAccessibleName(title_);
}

QStyleOptionGroupBox Zone::StyleOption() const
{
    QStyleOptionGroupBox option;
    option.initFrom(this);
    option.text = title_;
    option.lineWidth = 1;
    option.textAlignment = Qt::AlignLeft;
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!title_.isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    return option;
}

void Zone::paintEvent(QPaintEvent*)
{
    // The title takes the palette's window text colour, as set for the zone.
    QStylePainter painter(this);
    painter.drawComplexControl(QStyle::CC_GroupBox, StyleOption());
}
