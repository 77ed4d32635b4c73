#pragma once

#include "posix/unique_fd.h"
#include "posix/wallpaper/drawing/picture_rows.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::posix {

// A Windows BMP file read a block of rows at a time, so that memory follows
// the picture's width, not its area: 1, 4 and 8 bits per pixel with a colour
// table, 16 and 32 with or without bit fields, 24; rows stored bottom first
// or top first. Compressed ones are refused.
class BmpPicture final : public PictureRows {
public:
    // Raises ScreenPictureError when the file cannot be read or is not such
    // a picture.
    explicit BmpPicture(const std::string& path);

    int width() const override { return width_; }
    int height() const override { return height_; }
    const std::uint8_t* Row(int y) override;

private:
    struct Channel {
        std::uint32_t mask = 0;
        int shift = 0;
        int bits = 0;
    };

    void ReadHeaders(const std::vector<std::uint8_t>& start, std::uint64_t fileSize);
    void ReadBlock(int top);
    void ToBgrx(const std::uint8_t* row, std::uint8_t* out) const;

    UniqueFd file_;
    int width_ = 0;
    int height_ = 0;
    bool topDown_ = false;
    int bitsPerPixel_ = 0;
    std::array<Channel, 3> channels_{}; // blue, green, red, for 16 and 32 bits
    std::vector<std::uint8_t> palette_; // BGRX, for 8 bits and fewer
    std::uint64_t pixelOffset_ = 0;
    std::size_t rowBytes_ = 0;
    // The file's rows are BGRX already and are handed out as read.
    bool bgrx_ = false;

    // The rows read last: blockRows_ of them from blockTop_ down.
    int blockTop_ = 0;
    int blockRows_ = 0;
    std::vector<std::uint8_t> read_;
    std::vector<std::uint8_t> converted_;
};

} // namespace platform::posix
