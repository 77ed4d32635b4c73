/*
 * Turns a picture file into a PreviewSource chosen by the file's kind. Bitmaps and icons are
 * decoded while loading and kept as an image; a JPEG gives only its size then, and its path is
 * kept for decoding at the first Render. So damaged bitmap or icon data is reported by the load,
 * while damaged JPEG pixels can raise their error as late as the first drawing.
 */
#include "preview_loader.h"

#include "core/error.h"
#include "core/picture/picture_file.h"
#include "core/picture/preview.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {

using core::Error;
using core::FormatMessage;

core::PictureSize SizeOf(QSize size)
{
    return {size.width(), size.height()};
}

QImage ImageOf(const core::Pixels& pixels)
{
    // An empty buffer becomes a null image, whatever its width and height say.
    if (pixels.bytes.empty())
        return {};
    QImage image(pixels.width, pixels.height, pixels.channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.channels);
    // Copied row by row because QImage pads each line to a multiple of 4 bytes: a 5-pixel RGB row
    // takes 15 bytes in the source but 16 in the image.
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(image.scanLine(y), pixels.bytes.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    return image;
}

class ImagePicture final : public PreviewSource {
public:
    explicit ImagePicture(QImage image) : image_(std::move(image)) {}
    QSize Size() const override { return image_.size(); }
    QImage Render(QSize) override { return image_; }

private:
    QImage image_;
};

class JpegPicture final : public PreviewSource {
public:
    JpegPicture(QString path, QSize size) : path_(std::move(path)), size_(size) {}

    QSize Size() const override { return size_; }

    QImage Render(QSize drawn) override
    {
        // The size given by the first successful call decides the decoding; later calls with
        // another size get the same image, and an empty result is kept too. If decoding throws,
        // decoded_ stays unset and the next call tries again.
        if (!decoded_)
            decoded_ = ImageOf(core::DecodeJpegPreview(path_.toStdString(), SizeOf(drawn)));
        return *decoded_;
    }

private:
    QString path_;
    QSize size_;
    std::optional<QImage> decoded_;
};

std::shared_ptr<PreviewSource> LoadBitmap(const QString& path)
{
    const std::vector<char> data = core::ReadPictureFile(path.toStdString());
    if (data.empty())
        return std::make_shared<ImagePicture>(QImage());
    core::CheckBitmapFile(data);
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()), "BMP");
    if (image.isNull())
        throw Error("Bitmap image is not valid");
    return std::make_shared<ImagePicture>(std::move(image));
}

std::shared_ptr<PreviewSource> LoadJpeg(const QString& path)
{
    const core::PictureSize size = core::ReadJpegSize(path.toStdString());
    return std::make_shared<JpegPicture>(path, QSize(size.width, size.height));
}

std::shared_ptr<PreviewSource> LoadIcon(const QString& path)
{
    const std::vector<char> data = core::ReadPictureFile(path.toStdString());
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()), "ICO");
    if (image.isNull())
        throw Error("Icon image is not valid");
    return std::make_shared<ImagePicture>(std::move(image));
}

} // namespace

std::shared_ptr<PreviewSource> LoadPreviewPicture(const QString& path)
{
    const std::string file = path.toStdString();
    switch (core::PictureKindOf(file)) {
    case core::PictureKind::Bitmap:
        return LoadBitmap(path);
    case core::PictureKind::Jpeg:
        return LoadJpeg(path);
    case core::PictureKind::Icon:
        return LoadIcon(path);
    // Opened only so that a file that cannot be opened raises its error; the picture returned has
    // no size.
    case core::PictureKind::Metafile:
        // Recognised, but no library at hand draws metafiles: the preview stays empty.
        core::OpenPictureFile(file);
        return std::make_shared<ImagePicture>(QImage());
    case core::PictureKind::Unknown:
        break;
    }
    throw Error(FormatMessage("Unknown picture file extension (.%s)", {std::string(core::PictureExtension(file))}));
}
