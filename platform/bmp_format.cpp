/*
 * Reads and writes the header fields of BMP files and works out the sizes of a file to be written.
 * A caller first gets a layout from MakeBmpLayout, which gives nothing when the picture does not
 * fit the format, and then passes it to BmpHeaders for the bytes. Fields are handled byte by byte,
 * low byte first, so the host's byte order does not matter.
 */
#include "platform/bmp_format.h"

#include <limits>

namespace platform {

namespace {

// With a field of 2 bytes, 0x0136 is stored as 36 01; higher bits of the value are dropped.
void WriteBmpField(std::span<unsigned char> headers, BmpField field, std::uint32_t value)
{
    for (std::size_t i = 0; i < field.size; ++i)
        headers[field.offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

bool HasBmpSignature(std::span<const unsigned char> file)
{
    return file.size() >= kBmpSignature.size && file[0] == 'B' && file[1] == 'M';
}

// The headers must reach past the end of the field; the length is not checked here.
std::uint32_t ReadBmpField(std::span<const unsigned char> headers, BmpField field)
{
    std::uint32_t value = 0;
    // Starts from the last, highest byte: 36 01 gives 0x01, then 0x0136.
    for (std::size_t i = field.size; i-- > 0;)
        value = value << 8 | headers[field.offset + i];
    return value;
}

std::optional<BmpLayout> MakeBmpLayout(std::uint32_t width, std::uint32_t height, int bitsPerPixel)
{
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = static_cast<std::uint16_t>(bitsPerPixel);
    layout.paletteEntries = bitsPerPixel <= 8 ? 256 : 0;
    const std::uint64_t rowBytes = BmpRowBytes(width, static_cast<std::uint32_t>(bitsPerPixel));
    const std::uint64_t pixelOffset = kBmpHeadersSize + std::uint64_t{layout.paletteEntries} * kBmpColourEntrySize;
    const std::uint64_t imageSize = rowBytes * height;
    const std::uint64_t fileSize = pixelOffset + imageSize;
    // The format's size fields have 32 bits, and its width and height are signed: a larger height
    // would read as negative, which means rows stored from the top down.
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
    WriteBmpField(headers, kBmpFileSize, layout.fileSize);
    WriteBmpField(headers, kBmpPixelOffset, layout.pixelOffset);
    WriteBmpField(headers, kBmpInfoSize, kBmpInfoHeaderSize);
    WriteBmpField(headers, kBmpWidth, layout.width);
    WriteBmpField(headers, kBmpHeight, layout.height);
    WriteBmpField(headers, kBmpPlanes, 1);
    WriteBmpField(headers, kBmpBitsPerPixel, layout.bitsPerPixel);
    WriteBmpField(headers, kBmpImageSize, layout.imageSize);
    // Compression, resolution and colour counts stay 0: BI_RGB, unknown
    // resolution, and a full table where there is one.
    return headers;
}

} // namespace platform
