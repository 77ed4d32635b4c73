// Converts one JPEG picture to a BMP file as SetWallpaper does, so that the
// conversion can be measured in a process of its own.
//   jpeg_to_bmp PICTURE BITMAP DISPLAY_DEPTH
#include "core/error.h"
#include "picture/jpeg_bitmap.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PICTURE BITMAP DISPLAY_DEPTH\n", argv[0]);
        return 2;
    }
    try {
        core::ConvertJpegToBitmap(argv[1], argv[2], std::stoi(argv[3]));
    } catch (const core::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
