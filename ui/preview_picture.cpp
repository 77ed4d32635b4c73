#include "preview_picture.h"

#include <QPainter>

PreviewPicture::PreviewPicture(QWidget* parent)
    : QWidget(parent)
{
}

void PreviewPicture::SetPicture(QImage picture)
{
    picture_ = std::move(picture);
    update();
}

QRect PreviewPicture::DrawnRect(QSize pictureSize, QSize area)
{
    const int w = pictureSize.width();
    const int h = pictureSize.height();
    const int cw = area.width();
    const int ch = area.height();
    if (w <= 0 || h <= 0)
        return {};
    const double ratio = static_cast<double>(w) / h;
    int drawnWidth = 0;
    int drawnHeight = 0;
    if (h < w) {
        drawnWidth = cw;
        drawnHeight = static_cast<int>(cw / ratio);
        if (drawnHeight > ch) {
            drawnHeight = ch;
            drawnWidth = static_cast<int>(ch * ratio);
        }
    } else {
        drawnHeight = ch;
        drawnWidth = static_cast<int>(ch * ratio);
        if (drawnWidth > cw) {
            drawnWidth = cw;
            drawnHeight = static_cast<int>(cw / ratio);
        }
    }
    return {(cw - drawnWidth) / 2, (ch - drawnHeight) / 2, drawnWidth, drawnHeight};
}

void PreviewPicture::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(DrawnRect(picture_.size(), size()), picture_);
}
