#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace core {

// The shape of a Windows BMP file holding a picture uncompressed (BI_RGB),
// rows bottom first, each filled up to a multiple of 4 bytes. 8 bits per
// pixel carry a table of 256 colours; the other depths none (16 is 5-5-5).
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

constexpr std::uint32_t kBmpHeadersSize = 54;

// The depth a BMP file can hold for a display of `displayDepth` bits per
// pixel: 8, 16, 24 or 32, rounding up.
int BmpDepthFor(int displayDepth);

// Nothing when the file would not fit the format's 32-bit size fields.
std::optional<BmpLayout> MakeBmpLayout(std::uint32_t width, std::uint32_t height, int bitsPerPixel);

// The file header and the info header, little-endian.
std::array<unsigned char, kBmpHeadersSize> BmpHeaders(const BmpLayout& layout);

} // namespace core
