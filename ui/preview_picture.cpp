/*
 * Loads a picture, and on each paint fits it into the widget and asks it for its pixels. The two
 * steps share damaged_: a failed drawing sets it, which stops further drawing and further messages
 * until another load succeeds.
 */
#include "preview_picture.h"

#include "core/error.h"
#include "error_box.h"
#include "preview_loader.h"

#include <QPainter>
#include <QTimer>

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent) {}

PreviewPicture::~PreviewPicture() = default;

void PreviewPicture::LoadFromFile(const QString& path)
{
    // Assigned first: when loading throws, neither the old picture nor its damaged_ mark has
    // changed.
    picture_ = LoadPreviewPicture(path);
    damaged_ = false;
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
        // A 400 x 300 picture in 200 x 100: width 200 asks for height 150, too much, so height 100
        // gives width 133.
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
    if (!picture_ || damaged_)
        return;
    const QRect drawn = DrawnRect(picture_->Size(), size());
    if (drawn.isEmpty())
        return;
    QImage pixels;
    try {
        pixels = picture_->Render(drawn.size());
    } catch (const core::Error& error) {
        // Damaged data shows up only now; report it once the painting is over.
        damaged_ = true;
        // With `this` as context, the message is dropped if the widget is destroyed first.
        QTimer::singleShot(0, this, [message = QString::fromUtf8(error.what())] { ShowErrorBox(message); });
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(drawn, pixels);
}
