/*
 * Builds a row of flat buttons and the icons they can show. Each icon carries a second, greyed
 * pixmap for the disabled state, so Qt switches pictures by itself when a button is disabled.
 */
#include "tool_bar.h"

#include "ui/resource_picture.h"

#include <QImage>

namespace {
constexpr int kButtonSize = 25;
}

ToolBar::ToolBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

QToolButton* ToolBar::AddButton(const QIcon& image)
{
    // Counted before the new button becomes a child, so the first gets index 0 and the third
    // starts at x = 50.
    const int index = static_cast<int>(findChildren<QToolButton*>(Qt::FindDirectChildrenOnly).size());
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(image);
    button->setIconSize({16, 16});
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(index * kButtonSize, 0, kButtonSize, kButtonSize);
    return button;
}

std::vector<QIcon> LoadImageList(const QStringList& resourceNames)
{
    std::vector<QIcon> images;
    for (const QString& name : resourceNames) {
        const QImage picture = ResourcePicture(name);
        // Disabled buttons show their picture greyed and faded, its mask kept.
        QImage greyed = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < greyed.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(greyed.scanLine(y));
            for (int x = 0; x < greyed.width(); ++x) {
                // Squeezes grey 0..255 into 128..255: black becomes 128, white 128 + 127 = 255.
                const int grey = 128 + qGray(row[x]) / 2;
                row[x] = qRgba(grey, grey, grey, qAlpha(row[x]));
            }
        }
        QIcon icon(QPixmap::fromImage(picture));
        icon.addPixmap(QPixmap::fromImage(greyed), QIcon::Disabled);
        images.push_back(icon);
    }
    return images;
}
