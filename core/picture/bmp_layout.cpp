/*
 * Works out the sizes and offsets of an uncompressed BMP file and encodes its headers byte by
 * byte, so the result does not depend on the host's byte order. BmpDepthFor turns a display depth
 * into a file depth, which MakeBmpLayout takes together with the picture's size. BmpHeaders then
 * only copies the finished layout into place.
 */
#include "picture/bmp_layout.h"

#include <limits>

namespace core {

namespace {

void Put16(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void Put32(unsigned char* at, std::uint32_t value)
{
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

} // namespace

int BmpDepthFor(int displayDepth)
{
    if (displayDepth <= 8)
        return 8;
    if (displayDepth <= 16)
        return 16;
    if (displayDepth <= 24)
        return 24;
    return 32;
}

std::optional<BmpLayout> MakeBmpLayout(std::uint32_t width, std::uint32_t height, int bitsPerPixel)
{
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = static_cast<std::uint16_t>(bitsPerPixel);
    layout.paletteEntries = bitsPerPixel <= 8 ? 256 : 0;
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 words, so 16 bytes. Widened first, since width times depth can exceed 32 bits.
    const std::uint64_t rowBytes = (std::uint64_t{width} * static_cast<std::uint32_t>(bitsPerPixel) + 31) / 32 * 4;
    const std::uint64_t pixelOffset = kBmpHeadersSize + std::uint64_t{layout.paletteEntries} * 4;
    const std::uint64_t imageSize = rowBytes * height;
    const std::uint64_t fileSize = pixelOffset + imageSize;
    // The headers' width and height are signed 32-bit fields, and a negative height would mean
    // rows stored top first.
    if (fileSize > std::numeric_limits<std::uint32_t>::max()
        || height > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
        || width > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    layout.rowBytes = static_cast<std::uint32_t>(rowBytes);
    layout.pixelOffset = static_cast<std::uint32_t>(pixelOffset);
    layout.imageSize = static_cast<std::uint32_t>(imageSize);
    layout.fileSize = static_cast<std::uint32_t>(fileSize);
    return layout;
}

std::array<unsigned char, kBmpHeadersSize> BmpHeaders(const BmpLayout& layout)
{
    std::array<unsigned char, kBmpHeadersSize> headers{};
    headers[0] = 'B';
    headers[1] = 'M';
    Put32(&headers[2], layout.fileSize);
    Put32(&headers[10], layout.pixelOffset);
    // The info header's own size; it starts at 14, right after the file header, and 14 + 40 = 54.
    Put32(&headers[14], 40);
    Put32(&headers[18], layout.width);
    Put32(&headers[22], layout.height);
    Put16(&headers[26], 1);
    Put16(&headers[28], layout.bitsPerPixel);
    Put32(&headers[34], layout.imageSize);
    // Compression, resolution and colour counts stay 0: BI_RGB, unknown
    // resolution, and a full table where there is one.
    return headers;
}

} // namespace core
