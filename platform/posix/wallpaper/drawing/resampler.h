#pragma once

#include "posix/wallpaper/drawing/picture_rows.h"

#include <cstdint>
#include <vector>

namespace platform::posix {

// A picture scaled to another size as its rows are asked for, each reading
// the source rows it needs once: every pixel of the result is the average of
// the source area it covers when shrinking (each source pixel counted by the
// share of it that falls inside), and a blend of the four nearest source
// pixels when growing. The source's rows are read in order, top first.
class Resampler final : public PictureRows {
public:
    Resampler(PictureRows& source, int width, int height);

    int width() const override { return width_; }
    int height() const override { return height_; }
    const std::uint8_t* Row(int y) override;

    // The source pixels that make up each pixel along one side, with their
    // weights in fixed point.
    struct Taps {
        int count = 0;            // per result pixel, some with weight 0
        std::vector<int> first;   // the first source pixel of each result pixel
        std::vector<int> weights; // `count` per result pixel, each set adding up to `one`
    };
    static Taps MakeTaps(int source, int result, int one);

private:
    PictureRows& source_;
    int width_;
    int height_;
    Taps columns_;
    Taps rows_;
    // The source rows of one result row, weighted and added up, in fixed point.
    std::vector<std::uint16_t> sums_;
    std::vector<std::uint8_t> row_;
};

} // namespace platform::posix
