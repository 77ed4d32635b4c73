#include "look.h"

#include <QWidget>

QFont UiFont(const QString& face, int characterHeight, bool bold, bool underline)
{
    QFont font(face);
    font.setPixelSize(characterHeight);
    font.setBold(bold);
    font.setUnderline(underline);
    font.setItalic(false);
    font.setStrikeOut(false);
    return font;
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    widget->setPalette(palette);
}

void SetBackgroundColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
