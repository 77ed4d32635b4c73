#include "core/picture/preview.h"

#include "core/error.h"
#include "core/picture/picture_file.h"
#include "picture/jpeg_decoder.h"
#include "platform/bmp_format.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace core {

namespace {

// The bytes an uncompressed bitmap needs to hold all its rows; 0 when its
// headers don't tell.
std::uint64_t BitmapEnd(std::span<const unsigned char> data, std::uint32_t infoSize)
{
    using namespace platform;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint64_t bitsPerPixel = 0;
    if (infoSize == kBmpCoreHeaderSize) {
        width = ReadBmpField(data, kBmpCoreWidth);
        height = ReadBmpField(data, kBmpCoreHeight);
        bitsPerPixel = ReadBmpField(data, kBmpCoreBitsPerPixel);
    } else {
        const std::uint32_t compression = ReadBmpField(data, kBmpCompression);
        if (compression != kBmpUncompressed && compression != kBmpBitFields)
            return 0;
        width = static_cast<std::int32_t>(ReadBmpField(data, kBmpWidth));
        height = static_cast<std::int32_t>(ReadBmpField(data, kBmpHeight));
        bitsPerPixel = ReadBmpField(data, kBmpBitsPerPixel);
    }
    const std::uint64_t rowBytes = BmpRowBytes(static_cast<std::uint64_t>(std::abs(width)), bitsPerPixel);
    return ReadBmpField(data, kBmpPixelOffset) + rowBytes * static_cast<std::uint64_t>(std::abs(height));
}

PictureSize SizeOf(const jpeg_decompress_struct& info)
{
    return {static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
}

bool TooLargeToPreview(PictureSize size, bool progressive)
{
    // Even at 1/8 each of these pixels costs decoding work on the window's
    // thread, however little data the file holds; a progressive picture also
    // keeps its every coefficient in memory until the last scan.
    constexpr std::int64_t kMostSequentialPixels = 16000LL * 16000;
    constexpr std::int64_t kMostProgressivePixels = 4000LL * 3000;
    const std::int64_t pixels = static_cast<std::int64_t>(size.width) * size.height;
    return pixels > (progressive ? kMostProgressivePixels : kMostSequentialPixels);
}

} // namespace

void CheckBitmapFile(const std::vector<char>& data)
{
    using namespace platform;
    const std::span bytes(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    if (bytes.size() < kBmpInfoSize.offset + kBmpInfoSize.size)
        throw Error("Stream read error");
    if (!HasBmpSignature(bytes))
        throw Error("Bitmap image is not valid");
    const std::uint32_t infoSize = ReadBmpField(bytes, kBmpInfoSize);
    if (infoSize != kBmpCoreHeaderSize && infoSize < kBmpInfoHeaderSize)
        throw Error("Bitmap image is not valid");
    // In 64 bits: a 32-bit sum of the header sizes wraps round for the largest.
    if (bytes.size() < std::uint64_t{kBmpFileHeaderSize} + infoSize || bytes.size() < BitmapEnd(bytes, infoSize))
        throw Error("Stream read error");
}

PictureSize ReadJpegSize(const std::string& path)
{
    const platform::FilePtr file = OpenPictureFile(path);
    JpegDecoder decoder(file.get());
    decoder.ReadHeader();
    return SizeOf(decoder.info());
}

int JpegScaleFor(PictureSize size, PictureSize drawn)
{
    for (int denominator : {8, 4, 2}) {
        const int width = (size.width + denominator - 1) / denominator;
        const int height = (size.height + denominator - 1) / denominator;
        if (width >= drawn.width && height >= drawn.height)
            return denominator;
    }
    return 1;
}

Pixels DecodeJpegPreview(const std::string& path, PictureSize drawn)
{
    const platform::FilePtr file = OpenPictureFile(path);
    JpegDecoder decoder(file.get());
    decoder.ReadHeader();
    jpeg_decompress_struct& info = decoder.info();
    // The file may have changed since its size was first read: the bounds
    // hold for the picture decoded.
    const PictureSize size = SizeOf(info);
    if (TooLargeToPreview(size, info.progressive_mode))
        return {};
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(JpegScaleFor(size, drawn));
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    decoder.Start();
    Pixels pixels{static_cast<int>(info.output_width), static_cast<int>(info.output_height), grey ? 1 : 3, {}};
    const std::size_t rowBytes = std::size_t{info.output_width} * static_cast<std::size_t>(pixels.channels);
    pixels.bytes.assign(rowBytes * info.output_height, 0xFF);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.bytes.data() + std::size_t{info.output_scanline} * rowBytes;
        if (decoder.ReadRows(&row, 1) == 0)
            break;
    }
    return pixels;
}

} // namespace core
