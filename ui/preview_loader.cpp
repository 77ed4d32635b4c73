#include "preview_loader.h"

#include "core/error.h"
#include "core/jpeg_decoder.h"
#include "core/picture_file.h"

#include <QFileInfo>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using core::Error;
using core::FormatMessage;

platform::FilePtr Open(const QString& path)
{
    return core::OpenPictureFile(path.toStdString());
}

std::vector<char> ReadAll(std::FILE* file)
{
    std::vector<char> data;
    char buffer[1 << 16];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        data.insert(data.end(), buffer, buffer + read);
    return data;
}

template <typename Value>
Value Read(const std::vector<char>& data, std::size_t at)
{
    Value value{};
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

// The bytes an uncompressed bitmap needs to hold all its rows; 0 when its
// headers don't tell.
std::uint64_t BitmapEnd(const std::vector<char>& data, std::uint32_t infoSize)
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint64_t bitsPerPixel = 0;
    if (infoSize == 12) {
        width = Read<std::uint16_t>(data, 18);
        height = Read<std::uint16_t>(data, 20);
        bitsPerPixel = Read<std::uint16_t>(data, 24);
    } else {
        const std::uint32_t compression = Read<std::uint32_t>(data, 30);
        if (compression != 0 && compression != 3)
            return 0;
        width = Read<std::int32_t>(data, 18);
        height = Read<std::int32_t>(data, 22);
        bitsPerPixel = Read<std::uint16_t>(data, 28);
    }
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(std::abs(width)) * bitsPerPixel + 31) / 32 * 4;
    return Read<std::uint32_t>(data, 10) + rowBytes * static_cast<std::uint64_t>(std::abs(height));
}

class ImagePicture final : public PreviewSource {
public:
    explicit ImagePicture(QImage image) : image_(std::move(image)) {}
    QSize Size() const override { return image_.size(); }
    QImage Render(QSize) override { return image_; }

private:
    QImage image_;
};

bool TooLargeToPreview(QSize size, bool progressive)
{
    // Even at 1/8 each of these pixels costs decoding work on the window's
    // thread, however little data the file holds; a progressive picture also
    // keeps its every coefficient in memory until the last scan.
    constexpr std::int64_t kMostSequentialPixels = 16000LL * 16000;
    constexpr std::int64_t kMostProgressivePixels = 4000LL * 3000;
    const std::int64_t pixels = static_cast<std::int64_t>(size.width()) * size.height();
    return pixels > (progressive ? kMostProgressivePixels : kMostSequentialPixels);
}

class JpegPicture final : public PreviewSource {
public:
    JpegPicture(QString path, QSize size) : path_(std::move(path)), size_(size) {}

    QSize Size() const override { return size_; }

    QImage Render(QSize drawn) override
    {
        if (decoded_)
            return *decoded_;
        platform::FilePtr file = Open(path_);
        core::JpegDecoder decoder(file.get());
        decoder.ReadHeader();
        jpeg_decompress_struct& info = decoder.info();
        if (TooLargeToPreview(size_, info.progressive_mode)) {
            decoded_.emplace();
            return *decoded_;
        }
        info.scale_num = 1;
        info.scale_denom = static_cast<unsigned>(JpegScaleFor(size_, drawn));
        const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
        info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
        decoder.Start();
        QImage image(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                     grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        image.fill(Qt::white);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
            if (decoder.ReadRows(&row, 1) == 0)
                break;
        }
        decoded_ = std::move(image);
        return *decoded_;
    }

private:
    QString path_;
    QSize size_;
    std::optional<QImage> decoded_;
};

std::shared_ptr<PreviewSource> LoadBitmap(const QString& path)
{
    const std::vector<char> data = ReadAll(Open(path).get());
    if (data.empty())
        return std::make_shared<ImagePicture>(QImage());
    constexpr std::size_t kFileHeader = 14;
    if (data.size() < kFileHeader + 4)
        throw Error("Stream read error");
    if (data[0] != 'B' || data[1] != 'M')
        throw Error("Bitmap image is not valid");
    const std::uint32_t infoSize = Read<std::uint32_t>(data, kFileHeader);
    if (infoSize != 12 && infoSize < 40)
        throw Error("Bitmap image is not valid");
    if (data.size() < kFileHeader + infoSize || data.size() < BitmapEnd(data, infoSize))
        throw Error("Stream read error");
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()), "BMP");
    if (image.isNull())
        throw Error("Bitmap image is not valid");
    return std::make_shared<ImagePicture>(std::move(image));
}

std::shared_ptr<PreviewSource> LoadJpeg(const QString& path)
{
    platform::FilePtr file = Open(path);
    core::JpegDecoder decoder(file.get());
    decoder.ReadHeader();
    const QSize size(static_cast<int>(decoder.info().image_width), static_cast<int>(decoder.info().image_height));
    return std::make_shared<JpegPicture>(path, size);
}

std::shared_ptr<PreviewSource> LoadIcon(const QString& path)
{
    const std::vector<char> data = ReadAll(Open(path).get());
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()), "ICO");
    if (image.isNull())
        throw Error("Icon image is not valid");
    return std::make_shared<ImagePicture>(std::move(image));
}

} // namespace

int JpegScaleFor(QSize size, QSize drawn)
{
    for (int denominator : {8, 4, 2}) {
        const int width = (size.width() + denominator - 1) / denominator;
        const int height = (size.height() + denominator - 1) / denominator;
        if (width >= drawn.width() && height >= drawn.height())
            return denominator;
    }
    return 1;
}

std::shared_ptr<PreviewSource> LoadPreviewPicture(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    const QString kind = extension.toLower();
    if (kind == "bmp")
        return LoadBitmap(path);
    if (kind == "jpg" || kind == "jpeg")
        return LoadJpeg(path);
    if (kind == "ico")
        return LoadIcon(path);
    if (kind == "wmf" || kind == "emf") {
        // Recognised, but no library at hand draws metafiles: the preview stays empty.
        Open(path);
        return std::make_shared<ImagePicture>(QImage());
    }
    throw Error(FormatMessage("Unknown picture file extension (.%s)", {extension.toStdString()}));
}
