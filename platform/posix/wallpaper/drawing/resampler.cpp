#include "posix/wallpaper/drawing/resampler.h"

#include <algorithm>
#include <cstdint>

namespace platform::posix {

namespace {

// Rows are weighted in 256ths, so that the sums of a result row's source rows
// fit 16 bits (256 x 255) and the loop over every source byte stays short;
// columns then get finer weights.
constexpr int kRowOne = 256;
constexpr int kColumnOne = 4096;
constexpr int kResultShift = 20; // log2(kRowOne * kColumnOne)

} // namespace

Resampler::Taps Resampler::MakeTaps(int source, int result, int one)
{
    Taps taps;
    taps.first.resize(static_cast<std::size_t>(result));
    if (result < source) {
        // Result pixel d covers [d * source, (d + 1) * source) and source
        // pixel i covers [i * result, (i + 1) * result), in units of
        // 1 / result source pixels.
        const std::int64_t s = source;
        const std::int64_t r = result;
        for (std::int64_t d = 0; d < r; ++d)
            taps.count = std::max(taps.count, static_cast<int>(((d + 1) * s - 1) / r - d * s / r + 1));
        taps.weights.resize(static_cast<std::size_t>(result) * static_cast<std::size_t>(taps.count));
        for (std::int64_t d = 0; d < r; ++d) {
            const std::int64_t begin = d * s;
            const std::int64_t end = begin + s;
            const int first = std::min(static_cast<int>(begin / r), source - taps.count);
            taps.first[static_cast<std::size_t>(d)] = first;
            int* weights = &taps.weights[static_cast<std::size_t>(d) * static_cast<std::size_t>(taps.count)];
            // Each weight is rounded as the running total is, so that they
            // add up to `one` with no pixel favoured.
            std::int64_t covered = 0;
            int given = 0;
            for (int t = 0; t < taps.count; ++t) {
                covered += std::max<std::int64_t>(0, std::min(end, (first + t + 1) * r)
                                                         - std::max(begin, (first + t) * r));
                const auto total = static_cast<int>((covered * one + s / 2) / s);
                weights[t] = total - given;
                given = total;
            }
        }
        return taps;
    }

    // Growing, or the same size: the two source pixels around the result
    // pixel's centre, (2d + 1) * source / (2 * result) - 1/2.
    taps.count = std::min(source, 2);
    taps.weights.resize(static_cast<std::size_t>(result) * static_cast<std::size_t>(taps.count));
    const std::int64_t denominator = 2 * static_cast<std::int64_t>(result);
    for (int d = 0; d < result; ++d) {
        const std::int64_t numerator = (2 * static_cast<std::int64_t>(d) + 1) * source - result;
        int* weights = &taps.weights[static_cast<std::size_t>(d) * static_cast<std::size_t>(taps.count)];
        const std::int64_t whole = numerator < 0 ? 0 : numerator / denominator;
        const std::int64_t fraction = numerator < 0 ? 0 : numerator % denominator;
        const int first = std::min(static_cast<int>(whole), source - taps.count);
        taps.first[static_cast<std::size_t>(d)] = first;
        if (taps.count == 1) {
            weights[0] = one;
        } else if (whole > first) { // past the last pixel's centre
            weights[0] = 0;
            weights[1] = one;
        } else {
            weights[1] = static_cast<int>((fraction * one + denominator / 2) / denominator);
            weights[0] = one - weights[1];
        }
    }
    return taps;
}

Resampler::Resampler(PictureRows& source, int width, int height)
    : source_(source), width_(width), height_(height), columns_(MakeTaps(source.width(), width, kColumnOne)),
      rows_(MakeTaps(source.height(), height, kRowOne)), sums_(static_cast<std::size_t>(source.width()) * kBgrxBytes),
      row_(static_cast<std::size_t>(width) * kBgrxBytes)
{
}

const std::uint8_t* Resampler::Row(int y)
{
    const std::size_t bytes = sums_.size();
    std::uint16_t* sums = sums_.data();
    const int* rowWeights = &rows_.weights[static_cast<std::size_t>(y) * static_cast<std::size_t>(rows_.count)];
    bool started = false;
    for (int t = 0; t < rows_.count; ++t) {
        const auto weight = static_cast<std::uint16_t>(rowWeights[t]);
        if (weight == 0)
            continue;
        const std::uint8_t* source = source_.Row(rows_.first[static_cast<std::size_t>(y)] + t);
        if (started) {
            for (std::size_t i = 0; i < bytes; ++i)
                sums[i] = static_cast<std::uint16_t>(sums[i] + weight * source[i]);
        } else {
            for (std::size_t i = 0; i < bytes; ++i)
                sums[i] = static_cast<std::uint16_t>(weight * source[i]);
            started = true;
        }
    }

    std::uint8_t* out = row_.data();
    for (int x = 0; x < width_; ++x, out += kBgrxBytes) {
        const int* weights = &columns_.weights[static_cast<std::size_t>(x) * static_cast<std::size_t>(columns_.count)];
        const std::uint16_t* from = sums
                                    + static_cast<std::size_t>(columns_.first[static_cast<std::size_t>(x)])
                                          * kBgrxBytes;
        std::uint32_t blue = 1u << (kResultShift - 1);
        std::uint32_t green = blue;
        std::uint32_t red = blue;
        for (int t = 0; t < columns_.count; ++t, from += kBgrxBytes) {
            const auto weight = static_cast<std::uint32_t>(weights[t]);
            blue += weight * from[0];
            green += weight * from[1];
            red += weight * from[2];
        }
        out[0] = static_cast<std::uint8_t>(blue >> kResultShift);
        out[1] = static_cast<std::uint8_t>(green >> kResultShift);
        out[2] = static_cast<std::uint8_t>(red >> kResultShift);
        out[3] = 0;
    }
    return row_.data();
}

} // namespace platform::posix
