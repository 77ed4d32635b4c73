/*
 * Composes a picture of the whole screen in memory as the bytes of a 24-bit BMP file.
 * ComposeXScreen opens the X display and the picture and passes both on to ComposeScreen, which
 * makes a canvas filled with one colour, has LayOut draw on it and then moves the bytes out. Draw
 * and Tile both end in Put, which turns a place on the screen into a byte offset without checking
 * it, so what they are given must lie inside the box around the monitors.
 */
#include "posix/wallpaper/drawing/screen_bitmap.h"

#include "platform/bmp_format.h"
#include "posix/wallpaper/drawing/bmp_picture.h"
#include "posix/wallpaper/drawing/x11_display.h"

#include <algorithm>
#include <cstring>

namespace platform::posix {

namespace {

constexpr int kBgrBits = 24;
constexpr std::size_t kBgrBytes = 3;

// The screen drawn straight into a BMP file's bytes: rows of blue, green and
// red, bottom row first, each filled up to 4 bytes.
class ScreenBitmap final : public ScreenCanvas {
public:
    // `monitors` must not be empty, as front() is read at once. The box grows from the first
    // monitor's corner: 1920x1080 at (0, 0) and 1280x1024 at (1920, 0) give 3200x1080, and the 56
    // rows below the second monitor keep the fill.
    ScreenBitmap(const std::vector<ScreenArea>& monitors, std::uint32_t fill)
    {
        left_ = monitors.front().x;
        top_ = monitors.front().y;
        int right = left_;
        int bottom = top_;
        for (const ScreenArea& monitor : monitors) {
            left_ = std::min(left_, monitor.x);
            top_ = std::min(top_, monitor.y);
            right = std::max(right, monitor.x + monitor.width);
            bottom = std::max(bottom, monitor.y + monitor.height);
        }
        const auto layout = MakeBmpLayout(static_cast<std::uint32_t>(right - left_),
                                          static_cast<std::uint32_t>(bottom - top_), kBgrBits);
        if (!layout)
            throw ScreenPictureError("the screen is too large for a BMP file");
        layout_ = *layout;
        // Zeroed as a whole, because the fill below writes only pixels and not the bytes that pad
        // a row.
        bytes_.assign(layout_.fileSize, '\0');
        const auto headers = BmpHeaders(layout_);
        std::copy(headers.begin(), headers.end(), bytes_.begin());
        // Lowest byte first turns 0xRRGGBB into the file's blue, green, red: 0x336699 is stored as
        // 99 66 33.
        const char colour[kBgrBytes]{static_cast<char>(fill), static_cast<char>(fill >> 8),
                                     static_cast<char>(fill >> 16)};
        for (std::uint32_t y = 0; y < layout_.height; ++y) {
            char* row = &bytes_[layout_.RowOffset(y)];
            for (std::uint32_t x = 0; x < layout_.width; ++x)
                std::memcpy(row + std::size_t{x} * kBgrBytes, colour, kBgrBytes);
        }
    }

    void Draw(PictureRows& picture, const ScreenArea& part, int x, int y) override
    {
        for (int i = 0; i < part.height; ++i)
            Put(picture.Row(part.y + i) + static_cast<std::size_t>(part.x) * kBgrxBytes, part.width, x, y + i);
    }

    void Tile(PictureRows& picture, const std::vector<ScreenArea>& areas) override
    {
        for (const ScreenArea& area : areas) {
            for (int y = 0; y < area.height; ++y) {
                // One fetched row serves every copy across the area, and the remainder starts the
                // picture again below its last row.
                const std::uint8_t* row = picture.Row(y % picture.height());
                // The last copy is cut at the area's edge: a picture 300 wide in an area of 1000
                // puts 100 pixels at x = 900. A width of zero would never end the loop.
                for (int x = 0; x < area.width; x += picture.width())
                    Put(row, std::min(picture.width(), area.width - x), area.x + x, area.y + y);
            }
        }
    }

    // Gives the bytes away, so nothing may be drawn afterwards.
    std::string Take() { return std::move(bytes_); }

private:
    // `width` pixels of a row, as kBgrxBytes each, at (x, y) of the screen.
    void Put(const std::uint8_t* bgrx, int width, int x, int y)
    {
        // Monitors may start left of or above zero, so the box's corner is subtracted before the
        // offset is taken.
        char* out = &bytes_[layout_.RowOffset(static_cast<std::uint32_t>(y - top_))
                            + static_cast<std::size_t>(x - left_) * kBgrBytes];
        for (int i = 0; i < width; ++i, bgrx += kBgrxBytes, out += kBgrBytes)
            std::memcpy(out, bgrx, kBgrBytes);
    }

    int left_ = 0;
    int top_ = 0;
    BmpLayout layout_;
    std::string bytes_;
};

} // namespace

std::string ComposeScreen(PictureRows& picture, WallpaperLayout layout, std::uint32_t fill,
                          const std::vector<ScreenArea>& monitors)
{
    ScreenBitmap screen(monitors, fill);
    LayOut(screen, picture, layout, monitors);
    return screen.Take();
}

std::string ComposeXScreen(const std::string& picture, WallpaperLayout layout, std::uint32_t fill)
{
    X11Display display;
    BmpPicture source(picture);
    return ComposeScreen(source, layout, fill, display.Monitors());
}

} // namespace platform::posix
