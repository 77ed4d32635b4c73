// The BMP files the program reads to draw a desktop's whole screen: any file
// is read or refused with a reason, never read past its end; one read holds
// exactly its pixels, lays out on monitors of any size in every layout, and
// written back reads the same.
//
// Input: one byte choosing the layout and the monitors' sizes, then the file.
#include "fields.h"
#include "posix/wallpaper/bitmap_reader.h"
#include "posix/wallpaper/screen_picture.h"

#include <algorithm>

using fuzzing::Check;
using namespace platform::posix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string why;
    const auto picture = ReadBitmap(bytes, 1 << 16, why);
    if (!picture) {
        Check(!why.empty(), "refused without a reason");
        return 0;
    }
    Check(picture->width > 0 && picture->height > 0, "a picture without pixels");
    Check(static_cast<std::uint64_t>(picture->width) * picture->height <= (1u << 16), "more pixels than allowed");
    Check(picture->rgb.size() == static_cast<std::size_t>(picture->width) * picture->height * 3, "pixels miscounted");

    const auto layout = static_cast<WallpaperLayout>(data[0] % 3);
    const int width = 1 + (data[0] >> 2) % 8 * 7, height = 1 + (data[0] >> 5) * 5;
    const RgbPicture screen = ComposeScreen(*picture, layout, 0x204060, {{0, 0, width, height}, {width, 3, height, width}});
    Check(screen.width == width + height && screen.height == std::max(height, 3 + width), "the screen's size");
    const auto back = ReadBitmap(BitmapBytes(screen), 1 << 20, why);
    Check(back && back->rgb == screen.rgb, "the screen picture written does not read back the same");
    return 0;
}
