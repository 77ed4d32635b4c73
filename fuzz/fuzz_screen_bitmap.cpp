// The BMP files the pictures of the screen are drawn from, for the root
// window of a bare X11 session and the whole screen handed to GNOME and
// LXQt: any file is read whole or refused with the program's own error;
// scaled to other sizes, the picture keeps each channel within the levels it
// has (averages and blends never leave the range of what they mix); laid out
// on two monitors in any layout, it gives a BMP file of the box around them
// that reads back, holding only the picture's levels and the fill colour's.
//
// Input: one byte choosing the layout and the monitors' sizes, then the file.
#include "fields.h"
#include "posix/wallpaper/drawing/bmp_picture.h"
#include "posix/wallpaper/drawing/resampler.h"
#include "posix/wallpaper/drawing/screen_bitmap.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

using fuzzing::Check;
using namespace platform::posix;
using platform::WallpaperLayout;

namespace {

constexpr std::array<int, 3> kFill{0x60, 0x40, 0x20}; // blue, green, red

struct Levels {
    std::array<int, 3> lowest{255, 255, 255};
    std::array<int, 3> highest{0, 0, 0};

    bool Hold(const Levels& other) const
    {
        for (std::size_t c = 0; c < 3; ++c) {
            if (other.lowest[c] < lowest[c] || other.highest[c] > highest[c])
                return false;
        }
        return true;
    }
};

// Reads every row; the spare byte of each pixel is 0 when `spareIsZero`.
Levels ReadAll(PictureRows& rows, bool spareIsZero)
{
    Levels levels;
    for (int y = 0; y < rows.height(); ++y) {
        const std::uint8_t* row = rows.Row(y);
        for (int x = 0; x < rows.width(); ++x, row += kBgrxBytes) {
            for (std::size_t c = 0; c < 3; ++c) {
                levels.lowest[c] = std::min<int>(levels.lowest[c], row[c]);
                levels.highest[c] = std::max<int>(levels.highest[c], row[c]);
            }
            Check(!spareIsZero || row[3] == 0, "a scaled pixel's spare byte is not 0");
        }
    }
    return levels;
}

std::string WriteFile(const std::string& name, const char* data, std::size_t size)
{
    const std::string path = fuzzing::ScratchFolder() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(data, static_cast<std::streamsize>(size));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string path = WriteFile("picture.bmp", reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        BmpPicture picture(path);
        Check(picture.width() > 0 && picture.height() > 0, "a picture without pixels");
        const Levels source = ReadAll(picture, false);
        const int width = picture.width();
        const int height = picture.height();
        for (const auto& [scaledWidth, scaledHeight] :
             {std::pair{1, 1}, std::pair{std::min(width * 3, 257), std::max(height / 2, 1)},
              std::pair{std::max(width / 3, 1), std::min(height * 2, 131)}}) {
            Resampler scaled(picture, scaledWidth, scaledHeight);
            Check(source.Hold(ReadAll(scaled, true)), "scaling made a level the picture does not have");
        }

        const auto layout = static_cast<WallpaperLayout>(data[0] % 3);
        const int monitorWidth = 1 + (data[0] >> 2) % 8 * 7;
        const int monitorHeight = 1 + (data[0] >> 5) * 5;
        const std::string screenBytes = ComposeScreen(
            picture, layout, kFill[2] << 16 | kFill[1] << 8 | kFill[0],
            {{0, 0, monitorWidth, monitorHeight}, {monitorWidth, 3, monitorHeight, monitorWidth}});
        BmpPicture screen(WriteFile("screen.bmp", screenBytes.data(), screenBytes.size()));
        Check(screen.width() == monitorWidth + monitorHeight
                  && screen.height() == std::max(monitorHeight, 3 + monitorWidth),
              "the screen's size");
        Levels allowed = source;
        for (std::size_t c = 0; c < 3; ++c) {
            allowed.lowest[c] = std::min(allowed.lowest[c], kFill[c]);
            allowed.highest[c] = std::max(allowed.highest[c], kFill[c]);
        }
        Check(allowed.Hold(ReadAll(screen, false)), "the screen holds a level neither the picture nor the fill has");
    } catch (const ScreenPictureError&) {
    }
    return 0;
}
