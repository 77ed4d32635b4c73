#pragma once

#include <cstdint>
#include <stdexcept>

namespace platform::posix {

// Why a picture of the screen could not be made or shown, in words for the
// user.
struct ScreenPictureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bytes of one pixel in the rows below: blue, green, red, then one unused.
constexpr int kBgrxBytes = 4;

// A rectangle of a picture or of the screen, in pixels.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A picture handed out a row at a time.
class PictureRows {
public:
    virtual ~PictureRows() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Row `y`, 0 at the top, as width() pixels of kBgrxBytes; valid until the
    // next call. Rows are asked for mostly in order, top first, some twice:
    // the row before the last one asked for may come again.
    virtual const std::uint8_t* Row(int y) = 0;
};

} // namespace platform::posix
