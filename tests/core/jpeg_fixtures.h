#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace testing_support {

// A JPEG made by libjpeg's own compressor from a pattern of gradients and
// edges, so that neighbouring pixels differ and every row is its own.
std::string MakeJpeg(int width, int height, bool grey = false, bool progressive = false);

// A picture as libjpeg itself decodes it with its default settings.
struct DecodedJpeg {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<unsigned char> samples; // rows top first, no padding
    std::vector<unsigned char> palette; // R, G, B per colour, when quantised

    const unsigned char* Pixel(int x, int y) const
    {
        return &samples[(static_cast<std::size_t>(y) * width + x) * components];
    }
};

// Decodes to `space`; `quantised` asks for the one-pass 236-colour indexed
// decode that 8-bit displays get.
DecodedJpeg DecodeJpeg(const std::string& jpeg, J_COLOR_SPACE space, bool quantised = false);

} // namespace testing_support
