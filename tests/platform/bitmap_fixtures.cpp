/*
 * Computes pictures from each pixel's position alone, so a test can make the same picture again
 * and compare. The makers fill a list of pixels row by row from the top, which BmpFile and PpmFile
 * encode as a file's bytes in a string for the caller to store. ReadPicture goes the other way and
 * gathers a row source into the same form, so that LargestDifference can set what was read against
 * what was made. Colours are red, green, blue in a Picture, but blue first in BMP data and in the
 * rows read.
 */
#include "bitmap_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace testing_support {

namespace {

// Appends the lowest bytes of the value, least significant first, as BMP stores its numbers:
// 0x7C00 in two bytes becomes 00 7C.
void Put(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
}

// Takes a plain function pointer, so a lambda passed here can capture nothing; that is why the
// picture's size is handed to each call.
Picture Filled(int width, int height, Colour (*pixel)(int x, int y, int width, int height))
{
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(pixel(x, y, width, height));
    }
    return picture;
}

// Clamps before narrowing: 260 becomes 255, where a bare cast would wrap to 4.
unsigned char Level(double value)
{
    return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

Picture NoisyPicture(int width, int height)
{
    return Filled(width, height, [](int x, int y, int, int) {
        // The casts come before the products so that they wrap as unsigned numbers; as an int, the
        // first would overflow from x = 30. The colour comes from the upper bytes, where the last
        // multiplication mixes in the lower bits.
        const std::uint32_t hash = (static_cast<std::uint32_t>(x) * 73856093u
                                    ^ static_cast<std::uint32_t>(y) * 19349663u)
                                   * 2654435761u;
        return Colour{static_cast<unsigned char>(hash >> 24), static_cast<unsigned char>(hash >> 16),
                      static_cast<unsigned char>(hash >> 8)};
    });
}

Picture SmoothPicture(int width, int height)
{
    return Filled(width, height, [](int x, int y, int w, int h) {
        // Measured at the pixel's centre as a share of the width, so pictures of different sizes
        // sample the same slopes.
        const double u = (x + 0.5) / w;
        const double v = (y + 0.5) / h;
        return Colour{Level(40 + 170 * u), Level(60 + 140 * v), Level(128 + 90 * std::sin(3.0 * u + 2.0 * v))};
    });
}

Picture CellPicture(int width, int height, int cell, const std::vector<Colour>& colours)
{
    Picture picture{width, height, {}};
    // Rounded up to count a cut-off cell at the right edge: width 10 with cells of 4 gives 3, so
    // the second row of cells starts at number 3. The colours must not be empty, as the number is
    // taken modulo their count.
    const int across = (width + cell - 1) / cell;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(colours[static_cast<std::size_t>(y / cell * across + x / cell) % colours.size()]);
    }
    return picture;
}

Picture TwoColourPicture(int width, int height)
{
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(x < width / 2 ? kRed : kBlue);
    }
    return picture;
}

std::string BmpFile(const Picture& picture, int bitsPerPixel, bool topDown)
{
    // Rounds a row up to whole groups of 32 bits: 37 pixels at 24 bits are 888 bits, hence 28
    // groups or 112 bytes, one of them filler.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(picture.width * bitsPerPixel) + 31) / 32 * 4;
    const std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(picture.height);
    std::string bmp = "BM";
    Put(bmp, 54 + imageSize, 4);
    Put(bmp, 0, 4);
    Put(bmp, 54, 4);
    Put(bmp, 40, 4);
    Put(bmp, static_cast<std::uint32_t>(picture.width), 4);
    // A negative height marks rows stored top first; the cast keeps its two's complement bits.
    Put(bmp, static_cast<std::uint32_t>(topDown ? -picture.height : picture.height), 4);
    Put(bmp, 1, 2);
    Put(bmp, static_cast<std::uint32_t>(bitsPerPixel), 2);
    Put(bmp, 0, 4);
    Put(bmp, imageSize, 4);
    bmp.append(16, '\0');
    for (int i = 0; i < picture.height; ++i) {
        const int y = topDown ? i : picture.height - 1 - i;
        const std::size_t start = bmp.size();
        for (int x = 0; x < picture.width; ++x) {
            const Colour& c = picture.At(x, y);
            if (bitsPerPixel == 16) {
                // Each channel keeps its upper 5 bits and the top bit stays 0, so pure red is
                // 0x7C00.
                Put(bmp, static_cast<std::uint32_t>((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3), 2);
                continue;
            }
            bmp += static_cast<char>(c[2]);
            bmp += static_cast<char>(c[1]);
            bmp += static_cast<char>(c[0]);
            if (bitsPerPixel == 32)
                bmp += '\xFF';
        }
        // Fills the row up to rowBytes; at 32 bits per pixel this adds nothing.
        bmp.append(start + rowBytes - bmp.size(), '\0');
    }
    return bmp;
}

std::string PpmFile(const Picture& picture)
{
    std::string ppm = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    for (const Colour& c : picture.pixels)
        ppm.append(reinterpret_cast<const char*>(c.data()), c.size());
    return ppm;
}

Picture ReadPicture(platform::posix::PictureRows& rows)
{
    Picture picture{rows.width(), rows.height(), {}};
    for (int y = 0; y < rows.height(); ++y) {
        // Rows are asked for from the top down and each is copied before the next call, so a
        // source that works forwards or reuses its buffer can be read.
        const std::uint8_t* row = rows.Row(y);
        for (int x = 0; x < rows.width(); ++x, row += platform::posix::kBgrxBytes)
            picture.pixels.push_back({row[2], row[1], row[0]});
    }
    return picture;
}

int LargestDifference(const Picture& a, const Picture& b)
{
    // Two channels differ by 255 at most, so 256 fails every tolerance a test may set. The pixel
    // counts are compared too, because a Picture's size and its list are filled separately and the
    // loop indexes both lists.
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(a.pixels[i][c] - b.pixels[i][c]));
    }
    return largest;
}

} // namespace testing_support
