#pragma once

#include <string>

namespace core {

// The depth a BMP file can hold for a display of `displayDepth` bits per
// pixel: 8, 16, 24 or 32, rounding up.
int BmpDepthFor(int displayDepth);

// Converts the JPEG picture at `picture` to a BMP file at `bitmap` in the
// pixel format of a display of `displayDepth` bits per pixel (see BmpDepthFor
// and platform::BmpLayout).
// Rows are decoded one block at a time and written straight to their place in
// the file, so memory follows the picture's width, not its area. The bitmap is
// written beside its final place, in a folder made when missing, and put
// there only when complete: on any error the previous file stays as it was.
//
// Errors: "Cannot open file "%s". %s" (the picture), "JPEG error #%d",
// "Out of system resources" (a bitmap too big for the format), "Cannot create
// file "%s". %s" (the bitmap) and "Stream write error".
void ConvertJpegToBitmap(const std::string& picture, const std::string& bitmap, int displayDepth);

} // namespace core
