// The conversion of a JPEG picture to the wallpaper bitmap, at every display
// depth: a bitmap made has headers that match the picture's frame and the
// depth, and the size they give; a conversion that fails leaves the previous
// bitmap as it was; either way nothing else is left in its folder. The layout
// is also checked for the frame's size at every depth, however large the frame.
//
// Input: one byte choosing the display depth, then the picture's bytes.
#include "core/error.h"
#include "fields.h"
#include "picture/jpeg_bitmap.h"
#include "picture/jpeg_decoder.h"
#include "platform/bmp_format.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

using fuzzing::Check;

namespace {

// Frames larger than this are converted only as layouts: writing gigabytes
// per input would leave no time for anything else.
constexpr std::uint64_t kMostPixelsConverted = 1u << 20;

const int kDisplayDepths[] = {1, 4, 8, 15, 16, 24, 32};

const char kOldBitmap[] = "the previous wallpaper";

struct Frame {
    std::uint32_t width;
    std::uint32_t height;
};

// The frame libjpeg reads from the header, or nothing when it refuses it.
std::optional<Frame> FrameOf(const std::string& picture)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        fmemopen(const_cast<char*>(picture.data()), picture.size(), "rb"), &std::fclose);
    if (!file)
        return std::nullopt;
    try {
        core::JpegDecoder decoder(file.get());
        decoder.ReadHeader();
        return Frame{decoder.info().image_width, decoder.info().image_height};
    } catch (const core::Error&) {
        return std::nullopt;
    }
}

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void Write(const std::string& path, const std::string& contents)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

std::uint32_t Field(const std::string& file, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(file[offset + static_cast<std::size_t>(i)]);
    return value;
}

void CheckLayouts(const Frame& frame)
{
    for (const int depth : {8, 16, 24, 32}) {
        const auto layout = platform::MakeBmpLayout(frame.width, frame.height, depth);
        if (!layout)
            continue;
        const std::uint64_t rowBits = std::uint64_t{frame.width} * static_cast<std::uint32_t>(depth);
        Check(layout->rowBytes % 4 == 0 && std::uint64_t{layout->rowBytes} * 8 >= rowBits
                  && std::uint64_t{layout->rowBytes} * 8 < rowBits + 32,
              "rows are not the picture's width padded to four bytes");
        Check(std::uint64_t{layout->imageSize} == std::uint64_t{layout->rowBytes} * frame.height
                  && std::uint64_t{layout->fileSize} == std::uint64_t{layout->pixelOffset} + layout->imageSize,
              "the bitmap's sizes do not add up");
    }
}

void CheckHeaders(const std::string& bitmap, const Frame& frame, int displayDepth)
{
    const int depth = core::BmpDepthFor(displayDepth);
    const auto layout = platform::MakeBmpLayout(frame.width, frame.height, depth);
    Check(layout.has_value(), "a bitmap was made for a picture the format cannot hold");
    Check(bitmap.size() >= platform::kBmpHeadersSize && bitmap[0] == 'B' && bitmap[1] == 'M', "no bitmap headers");
    Check(Field(bitmap, 2, 4) == bitmap.size(), "the file size field is not the file's size");
    Check(Field(bitmap, 10, 4) == platform::kBmpHeadersSize + (depth == 8 ? 1024u : 0u), "wrong pixel offset");
    Check(Field(bitmap, 14, 4) == 40, "not a BITMAPINFOHEADER");
    Check(Field(bitmap, 18, 4) == frame.width && Field(bitmap, 22, 4) == frame.height,
          "the bitmap's size is not the picture's");
    Check(Field(bitmap, 26, 2) == 1 && Field(bitmap, 28, 2) == static_cast<std::uint32_t>(depth),
          "wrong planes or depth");
    Check(Field(bitmap, 30, 4) == 0, "compressed");
    Check(Field(bitmap, 34, 4) == layout->imageSize && bitmap.size() == layout->fileSize,
          "the pixels do not fill the file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int displayDepth = kDisplayDepths[data[0] % std::size(kDisplayDepths)];
    const std::string picture(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto frame = FrameOf(picture);
    if (frame)
        CheckLayouts(*frame);
    if (frame && std::uint64_t{frame->width} * frame->height > kMostPixelsConverted)
        return 0;

    const std::string& folder = fuzzing::ScratchFolder();
    const std::string picturePath = folder + "/picture.jpg";
    const std::string bitmapPath = folder + "/tapeta.bmp";
    Write(picturePath, picture);
    Write(bitmapPath, kOldBitmap);
    bool converted = false;
    try {
        core::ConvertJpegToBitmap(picturePath, bitmapPath, displayDepth);
        converted = true;
    } catch (const core::Error&) {
    }
    const std::string bitmap = Read(bitmapPath);
    if (converted) {
        Check(frame.has_value(), "a picture whose header libjpeg refuses was converted");
        CheckHeaders(bitmap, *frame, displayDepth);
    } else {
        Check(bitmap == kOldBitmap, "a failed conversion changed the previous bitmap");
    }
    using std::filesystem::directory_iterator;
    Check(std::distance(directory_iterator(folder), directory_iterator()) == 2, "the conversion left a file behind");
    return 0;
}
