#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// A picture as the preview holds it. Its size is known once it is loaded; a
// JPEG picture's pixels are decoded only when it is first drawn.
class PreviewSource {
public:
    virtual ~PreviewSource() = default;
    virtual QSize Size() const = 0;
    // The pixels to draw into a rectangle of `drawn` size, decoded once and
    // kept. Raises core::Error when the picture's data is damaged. A JPEG
    // picture of more than 256 megapixels (12 when progressive) gives an empty
    // image (core::DecodeJpegPreview).
    virtual QImage Render(QSize drawn) = 0;
};

// Reads a picture file by the kind its extension names (core::PictureKindOf).
// Raises core::Error with the loader's message
// when the kind is unknown, the file cannot be opened or its header is not
// valid. A zero-length bitmap loads as an empty picture.
std::shared_ptr<PreviewSource> LoadPreviewPicture(const QString& path);
