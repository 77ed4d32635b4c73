#pragma once

#include <QWidget>

#include <memory>

class PreviewSource;

// The preview picture: holds at most one picture, the last one that loaded,
// and draws it scaled to fit its area with its proportions kept, centred;
// small pictures are enlarged.
class PreviewPicture : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPicture(QWidget* parent = nullptr);
    ~PreviewPicture() override;

    // Replaces the picture by the file's; on an error the old one stays.
    void LoadFromFile(const QString& path);
    const PreviewSource* Picture() const { return picture_.get(); }

    // Where a picture of `pictureSize` is drawn in an area of `area`.
    static QRect DrawnRect(QSize pictureSize, QSize area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<PreviewSource> picture_;
    bool damaged_ = false;
};
