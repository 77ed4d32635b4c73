/*
 * Turns raw mouse events into the label's signals. A press sets a flag that the release reads and
 * clears, so a click needs both.
 */
#include "link_label.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Movements with no button held must reach the label too.
    setMouseTracking(true);
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove();
    event->accept();
}

void LinkLabel::leaveEvent(QEvent* event)
{
    emit MouseLeave();
    QLabel::leaveEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends the release here even when the pointer has left the label meanwhile, so the
    // position is checked too.
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit Click();
}
