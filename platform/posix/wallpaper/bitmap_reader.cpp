/*
 * Decodes a BMP file held in memory into top-first RGB rows. ReadBitmap reads the header, picks
 * channel masks or a palette by depth, and proves that the pixel rows lie inside the data before
 * it allocates the picture. That order matters, because the pixel loop and Little do no bounds
 * checks of their own.
 */
#include "posix/wallpaper/bitmap_reader.h"

#include <bit>
#include <cstdlib>

namespace platform::posix {

namespace {

enum Compression : std::uint32_t { kRgb = 0, kBitfields = 3 };

// Goes from the last byte down to the first, so the bytes 34 12 (hex) give 0x12 and then 0x1234.
// The caller must already know that at + size lies within the data.
std::uint32_t Little(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// One channel of a BI_BITFIELDS pixel, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m)
    {
        // The mask 0xF800 gives shift 11 and 5 bits. A zero mask leaves bits at 0, and Of then
        // returns 0 for that channel.
        if (m != 0) {
            shift = std::countr_zero(m);
            bits = std::popcount(m >> shift);
        }
    }

    std::uint8_t Of(std::uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        const std::uint32_t value = (pixel & mask) >> shift;
        // Wider channels lose their low bits: 1023 in 10 bits becomes 255.
        if (bits >= 8)
            return static_cast<std::uint8_t>(value >> (bits - 8));
        // Its bits repeated down to the lowest, as Qt and ImageMagick widen them.
        std::uint32_t wide = 0;
        // For the 5-bit value 22 (10110), the first pass gives 22 << 3 = 176 and the second adds
        // 22 >> 2 = 5, making 181. The largest value, 31, becomes 248 | 7 = 255, so full intensity
        // stays full.
        for (int filled = 0; filled < 8; filled += bits)
            wide |= filled + bits <= 8 ? value << (8 - filled - bits) : value >> (filled + bits - 8);
        return static_cast<std::uint8_t>(wide);
    }
};

// Channel takes its width from a bit count, which is right only for an unbroken run of ones.
// Adding one to such a run clears it: 111 & 1000 is 0, while 101 & 110 leaves 100. Zero passes as
// an absent channel.
bool Contiguous(std::uint32_t mask)
{
    if (mask == 0)
        return true;
    const std::uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

} // namespace

std::optional<RgbPicture> ReadBitmap(const std::string& bytes, std::uint64_t maxPixels, std::string& why)
{
    const auto fail = [&why](const char* reason) -> std::optional<RgbPicture> {
        why = reason;
        return std::nullopt;
    };
    // 26 bytes are the 14-byte file header and the 12-byte OS/2 header, enough for every read up
    // to the depth field in that form.
    if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0)
        return fail("not a BMP file");
    const std::uint32_t pixelOffset = Little(bytes, 10, 4);
    const std::uint32_t infoSize = Little(bytes, 14, 4);
    const bool os2 = infoSize == 12;
    if (!os2 && (infoSize < 40 || bytes.size() < 14 + std::size_t{40}))
        return fail("not a BMP header this program reads");

    // OS/2 sizes are unsigned 16-bit numbers, Windows ones signed 32-bit. Holding them in 64 bits
    // lets even the lowest negative height be negated below.
    std::int64_t width = os2 ? Little(bytes, 18, 2) : static_cast<std::int32_t>(Little(bytes, 18, 4));
    std::int64_t height = os2 ? Little(bytes, 20, 2) : static_cast<std::int32_t>(Little(bytes, 22, 4));
    const int bits = static_cast<int>(Little(bytes, os2 ? 24 : 28, 2));
    const std::uint32_t compression = os2 ? kRgb : Little(bytes, 30, 4);
    const bool topFirst = height < 0;
    height = std::llabs(height);
    if (width <= 0 || height == 0)
        return fail("a BMP file without pixels");
    // Tested before anything is allocated; both factors are at most 2^31, so the 64-bit product
    // cannot overflow.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxPixels)
        return fail("a BMP picture too large to lay out");

    Channel red, green, blue;
    if (compression == kBitfields && (bits == 16 || bits == 32)) {
        // The masks follow a 40-byte header, or sit in a longer one.
        const std::size_t masks = 14 + 40;
        if (bytes.size() < masks + 12)
            return fail("a BMP file cut short");
        const std::uint32_t r = Little(bytes, masks, 4), g = Little(bytes, masks + 4, 4), b = Little(bytes, masks + 8, 4);
        if (!Contiguous(r) || !Contiguous(g) || !Contiguous(b))
            return fail("a BMP file with broken colour masks");
        red = Channel(r), green = Channel(g), blue = Channel(b);
    } else if (compression == kRgb && bits == 16) {
        red = Channel(0x7C00), green = Channel(0x03E0), blue = Channel(0x001F);
    } else if (compression == kRgb && bits == 32) {
        red = Channel(0xFF0000), green = Channel(0x00FF00), blue = Channel(0x0000FF);
    } else if (compression != kRgb || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) {
        return fail("a compressed BMP file or one of an unusual depth");
    }

    // The colour table, for 8 bits per pixel or fewer: after the info header,
    // entries of 4 bytes (3 in the OS/2 form), blue first.
    std::vector<std::uint8_t> palette;
    if (bits <= 8) {
        const std::size_t entrySize = os2 ? 3 : 4;
        const std::size_t start = 14 + infoSize;
        std::size_t count = os2 ? 0 : Little(bytes, 46, 4);
        // A zero count means a full table, and one larger than the depth can index is treated
        // alike: 16 entries at 4 bits.
        if (count == 0 || count > (std::size_t{1} << bits))
            count = std::size_t{1} << bits;
        for (std::size_t i = 0; i < count && start + i * entrySize + 3 <= bytes.size(); ++i) {
            const std::size_t at = start + i * entrySize;
            palette.insert(palette.end(), {static_cast<std::uint8_t>(bytes[at + 2]), static_cast<std::uint8_t>(bytes[at + 1]),
                                           static_cast<std::uint8_t>(bytes[at])});
        }
        // Indexes past the table show black.
        palette.resize((std::size_t{1} << bits) * 3, 0);
    }

    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, which round up to 3
    // units, or 12 bytes.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
    // The first test keeps the subtraction from wrapping, and dividing by the row size avoids a
    // product that might overflow.
    if (pixelOffset > bytes.size() || (bytes.size() - pixelOffset) / rowBytes < static_cast<std::uint64_t>(height))
        return fail("a BMP file cut short");

    RgbPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgb.resize(static_cast<std::size_t>(width * height * 3));
    for (std::int64_t y = 0; y < height; ++y) {
        // In a bottom-first file, output row 0 comes from the last stored row.
        const std::size_t row = pixelOffset + static_cast<std::size_t>((topFirst ? y : height - 1 - y) * rowBytes);
        std::uint8_t* out = picture.rgb.data() + static_cast<std::size_t>(y * width * 3);
        for (std::int64_t x = 0; x < width; ++x, out += 3) {
            if (bits <= 8) {
                const std::uint8_t byte = static_cast<std::uint8_t>(bytes[row + static_cast<std::size_t>(x * bits / 8)]);
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0, both within byte 0. The masked index stays below 1 << bits, the size
                // to which the palette was filled.
                const int shift = 8 - bits - static_cast<int>(x * bits % 8);
                const std::size_t index = (byte >> shift) & ((1u << bits) - 1);
                out[0] = palette[index * 3], out[1] = palette[index * 3 + 1], out[2] = palette[index * 3 + 2];
            } else if (bits == 24) {
                const std::size_t at = row + static_cast<std::size_t>(x * 3);
                out[0] = static_cast<std::uint8_t>(bytes[at + 2]);
                out[1] = static_cast<std::uint8_t>(bytes[at + 1]);
                out[2] = static_cast<std::uint8_t>(bytes[at]);
            } else {
                const std::uint32_t pixel = Little(bytes, row + static_cast<std::size_t>(x * bits / 8), bits / 8);
                out[0] = red.Of(pixel), out[1] = green.Of(pixel), out[2] = blue.Of(pixel);
            }
        }
    }
    return picture;
}

} // namespace platform::posix
