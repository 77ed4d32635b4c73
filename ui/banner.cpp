/*
 * Paints a resource image through two caches, the decoded original and a scaled copy.
 */
#include "banner.h"

#include "ui/resource_picture.h"

#include <QPainter>

#include <utility>

Banner::Banner(QString resource, QWidget* parent) : QWidget(parent), resource_(std::move(resource)) {}

const QPixmap& Banner::Picture() const
{
    if (picture_.isNull())
        picture_ = QPixmap::fromImage(ResourcePicture(resource_));
    return picture_;
}

void Banner::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // Sized in device pixels: 200 by 50 at ratio 2 needs 400 by 100, rebuilt only when that
    // changes.
    if (stretched_.size() != pixels) {
        stretched_ = Picture().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        stretched_.setDevicePixelRatio(ratio);
    }
    QPainter(this).drawPixmap(0, 0, stretched_);
}
