#pragma once

// Pictures for the screen pictures' tests, made in memory, written as BMP or
// PPM files, read back, and compared pixel by pixel.

#include "posix/wallpaper/drawing/picture_rows.h"

#include <array>
#include <string>
#include <vector>

namespace testing_support {

using Colour = std::array<unsigned char, 3>; // red, green, blue

inline const Colour kBlack{0, 0, 0};
inline const Colour kRed{255, 0, 0};
inline const Colour kBlue{0, 0, 255};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels; // rows top first

    const Colour& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Each pixel unlike its neighbours, so that a picture shifted by one pixel
// shows.
Picture NoisyPicture(int width, int height);
// Gentle slopes, where scaling well by any means gives nearly the same.
Picture SmoothPicture(int width, int height);
// Squares of `cell` pixels in `colours`, in turn along each row.
Picture CellPicture(int width, int height, int cell, const std::vector<Colour>& colours);
// Red on its left half, blue on its right.
Picture TwoColourPicture(int width, int height);

// A BMP file as this program's conversion writes them (a 40-byte header,
// 24 or 32 bits per pixel, or 16 as 5-5-5, uncompressed), rows bottom first
// unless `topDown`.
std::string BmpFile(const Picture& picture, int bitsPerPixel, bool topDown = false);
// A binary PPM file, for ImageMagick to convert.
std::string PpmFile(const Picture& picture);

// Every row of `rows`, read top first.
Picture ReadPicture(platform::posix::PictureRows& rows);

// The largest difference in one channel of one pixel; 256 for pictures of
// different sizes.
int LargestDifference(const Picture& a, const Picture& b);

} // namespace testing_support
