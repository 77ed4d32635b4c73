#pragma once

#include <QImage>
#include <QWidget>

// The preview picture: holds at most one picture and draws it scaled to fit
// its area with its proportions kept, centred; small pictures are enlarged.
class PreviewPicture : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPicture(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    void SetPicture(QImage picture);

    // Where a picture of `pictureSize` is drawn in an area of `area`.
    static QRect DrawnRect(QSize pictureSize, QSize area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
