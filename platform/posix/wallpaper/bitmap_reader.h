#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

// A picture as rows of 8-bit red, green and blue, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* Row(int y) const { return rgb.data() + static_cast<std::size_t>(y) * width * 3; }
};

// Decodes an uncompressed BMP file (BI_RGB at 1, 4, 8, 16, 24 or 32 bits per
// pixel, or BI_BITFIELDS at 16 or 32; rows bottom or top first; the Windows
// and OS/2 headers), which covers every bitmap the program converts and
// those most programs write. Nothing, with `why` set, for another file, a
// compressed one or one whose pixels would take more than `maxPixels`.
std::optional<RgbPicture> ReadBitmap(const std::string& bytes, std::uint64_t maxPixels, std::string& why);

} // namespace platform::posix
