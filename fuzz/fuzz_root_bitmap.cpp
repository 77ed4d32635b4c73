// The BMP files a bare X11 session's root window is drawn from: any file is
// read whole or refused with the back end's own error, and the picture
// scaled to other sizes keeps each channel within the levels the picture
// has (averages and blends never leave the range of what they mix).
//
// Input: the file's bytes.
#include "fields.h"
#include "posix/wallpaper/bmp_picture.h"
#include "posix/wallpaper/resampler.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

using fuzzing::Check;
using platform::posix::BmpPicture;
using platform::posix::kBgrxBytes;
using platform::posix::PictureRows;
using platform::posix::Resampler;
using platform::posix::ScreenPictureError;

namespace {

struct Levels {
    std::array<int, 3> lowest{255, 255, 255};
    std::array<int, 3> highest{0, 0, 0};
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzing::ScratchFolder() + "/picture.bmp";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
            const Levels result = ReadAll(scaled, true);
            for (std::size_t c = 0; c < 3; ++c) {
                Check(result.lowest[c] >= source.lowest[c] && result.highest[c] <= source.highest[c],
                      "scaling made a level the picture does not have");
            }
        }
    } catch (const ScreenPictureError&) {
    }
    return 0;
}
