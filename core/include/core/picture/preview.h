#pragma once

#include <string>
#include <vector>

namespace core {

// A picture's size in pixels.
struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// Checks that a Windows bitmap file, not empty, holds its headers and every
// row they promise. Raises "Bitmap image is not valid" when it does not begin
// with "BM" or its info header is of no known size, and "Stream read error"
// when it ends too early.
void CheckBitmapFile(const std::vector<char>& data);

// Reads a JPEG picture's header only. Raises "Cannot open file "%s". %s" and
// "JPEG error #%d".
PictureSize ReadJpegSize(const std::string& path);

// The libjpeg scale denominator (8, 4, 2 or 1) that decodes a picture of
// `size` smallest while still covering `drawn`.
int JpegScaleFor(PictureSize size, PictureSize drawn);

// Decoded pixels, rows top first and `width * channels` bytes each: one
// channel for a greyscale picture, else three (red, green, blue).
struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> bytes;
};

// Decodes the JPEG picture at `path` at JpegScaleFor's scale for `drawn`;
// rows its data lacks stay white. A picture whose header, read here, claims
// more than 256 megapixels (12 when progressive) gives no pixels: even scaled
// down, decoding it would hold the window's thread. Raises as ReadJpegSize,
// also for data damaged past the header.
Pixels DecodeJpegPreview(const std::string& path, PictureSize drawn);

} // namespace core
