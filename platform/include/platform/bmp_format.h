#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// The Windows BMP file, the format the wallpaper is handed over in: the core
// writes it from a JPEG picture, the desktops' back ends read it and draw the
// screen into it. Its facts live here alone. Every field is little-endian.

// A file header, then an info header: OS/2's core header, or
// BITMAPINFOHEADER, which the larger ones (up to BITMAPV5HEADER) begin with.
constexpr std::uint32_t kBmpFileHeaderSize = 14;
constexpr std::uint32_t kBmpCoreHeaderSize = 12;
constexpr std::uint32_t kBmpInfoHeaderSize = 40;
constexpr std::uint32_t kBmpLargestInfoHeaderSize = 124;
constexpr std::uint32_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;

// A colour table's entry: blue, green, red and a spare byte; without the
// spare byte after a core header.
constexpr std::uint32_t kBmpColourEntrySize = 4;
constexpr std::uint32_t kBmpCoreColourEntrySize = 3;

// The info header's compressions that leave the pixels as they are.
constexpr std::uint32_t kBmpUncompressed = 0; // BI_RGB
constexpr std::uint32_t kBmpBitFields = 3;    // BI_BITFIELDS: each channel's mask given

// A field of the headers: where it starts in the file, and its bytes.
struct BmpField {
    std::size_t offset;
    std::size_t size;
};

constexpr BmpField kBmpSignature{0, 2}; // "BM"
constexpr BmpField kBmpFileSize{2, 4};
constexpr BmpField kBmpPixelOffset{10, 4};
constexpr BmpField kBmpInfoSize{14, 4};
// Of BITMAPINFOHEADER and the larger ones. A negative height stores the rows
// top first, else they are bottom first.
constexpr BmpField kBmpWidth{18, 4};
constexpr BmpField kBmpHeight{22, 4};
constexpr BmpField kBmpPlanes{26, 2};
constexpr BmpField kBmpBitsPerPixel{28, 2};
constexpr BmpField kBmpCompression{30, 4};
constexpr BmpField kBmpImageSize{34, 4};
constexpr BmpField kBmpColoursUsed{46, 4};
// With BI_BITFIELDS, the channels' masks follow BITMAPINFOHEADER, and lie at
// the same place inside the larger ones.
constexpr BmpField kBmpRedMask{54, 4};
constexpr BmpField kBmpGreenMask{58, 4};
constexpr BmpField kBmpBlueMask{62, 4};
// Of the core header.
constexpr BmpField kBmpCoreWidth{18, 2};
constexpr BmpField kBmpCoreHeight{20, 2};
constexpr BmpField kBmpCoreBitsPerPixel{24, 2};

// Whether `file` begins with the signature "BM".
bool HasBmpSignature(std::span<const unsigned char> file);

// The value of `field`, which `headers` must hold.
std::uint32_t ReadBmpField(std::span<const unsigned char> headers, BmpField field);

// A row's bytes: `width` pixels of `bitsPerPixel`, filled up to a multiple of 4.
constexpr std::uint64_t BmpRowBytes(std::uint64_t width, std::uint64_t bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// The shape of a BMP file holding a picture uncompressed (BI_RGB), rows
// bottom first. 8 bits per pixel carry a table of 256 colours; the other
// depths none (16 is 5-5-5).
struct BmpLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t paletteEntries = 0;
    std::uint32_t rowBytes = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t fileSize = 0;

    // Where the picture's row `y` (0 at the top) starts in the file.
    std::uint64_t RowOffset(std::uint32_t y) const { return pixelOffset + std::uint64_t{height - 1 - y} * rowBytes; }
};

// Nothing when the file would not fit the format's 32-bit size fields.
std::optional<BmpLayout> MakeBmpLayout(std::uint32_t width, std::uint32_t height, int bitsPerPixel);

// The file header and the info header.
std::array<unsigned char, kBmpHeadersSize> BmpHeaders(const BmpLayout& layout);

} // namespace platform
