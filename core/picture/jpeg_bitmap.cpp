#include "picture/jpeg_bitmap.h"

#include "core/error.h"
#include "core/picture/picture_file.h"
#include "picture/jpeg_decoder.h"
#include "platform/bmp_format.h"
#include "platform/file.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo's extended colour spaces are needed to decode straight to BMP pixel order"
#endif

namespace core {

namespace {

using platform::BmpLayout;

// Rows are decoded and written in blocks of about this size: few writes,
// little memory.
constexpr std::size_t kBlockBytes = 256 * 1024;
constexpr std::size_t kReadBufferBytes = 64 * 1024;

// The indexed picture for displays of 8 bits per pixel or fewer; one pass,
// so that no whole-picture buffer is needed.
constexpr int kIndexedColours = 236;

[[noreturn]] void ThrowCannotCreate(const platform::AtomicFile& file)
{
    throw Error(
        FormatMessage("Cannot create file \"%s\". %s", {file.path(), platform::SystemErrorMessage(file.error())}));
}

[[noreturn]] void ThrowStreamWriteError()
{
    throw Error("Stream write error");
}

// Decodes straight to the bitmap's byte order where libjpeg can: BGRX for 32
// bits, BGR for 24 (and for 16, packed afterwards), palette indices for 8.
void ChooseOutput(jpeg_decompress_struct& info, int depth)
{
    switch (depth) {
    case 32:
        info.out_color_space = JCS_EXT_BGRX;
        return;
    case 24:
    case 16:
        info.out_color_space = JCS_EXT_BGR;
        return;
    default:
        if (info.jpeg_color_space == JCS_GRAYSCALE) {
            info.out_color_space = JCS_GRAYSCALE;
            return;
        }
        info.out_color_space = JCS_RGB;
        info.quantize_colors = TRUE;
        info.two_pass_quantize = FALSE;
        info.desired_number_of_colors = kIndexedColours;
    }
}

// The colour table of an 8-bit bitmap: libjpeg's palette, or every grey for a
// greyscale picture, whose samples are then the indices themselves.
std::vector<unsigned char> Palette(const jpeg_decompress_struct& info, const BmpLayout& layout)
{
    std::vector<unsigned char> palette(std::size_t{layout.paletteEntries} * platform::kBmpColourEntrySize);
    for (std::size_t i = 0; i < layout.paletteEntries; ++i) {
        unsigned char* entry = &palette[i * platform::kBmpColourEntrySize];
        if (info.quantize_colors) {
            if (i >= static_cast<std::size_t>(info.actual_number_of_colors))
                break;
            entry[0] = info.colormap[2][i];
            entry[1] = info.colormap[1][i];
            entry[2] = info.colormap[0][i];
        } else {
            entry[0] = entry[1] = entry[2] = static_cast<unsigned char>(i);
        }
    }
    return palette;
}

// 5-5-5 from BGR, in place: each pixel's two bytes land at or before the
// three they come from.
void PackRow555(const unsigned char* bgr, unsigned char* out, std::size_t width, std::size_t rowBytes)
{
    for (std::size_t x = 0; x < width; ++x, bgr += 3) {
        const unsigned pixel = ((bgr[2] >> 3u) << 10u) | ((bgr[1] >> 3u) << 5u) | (bgr[0] >> 3u);
        out[2 * x] = static_cast<unsigned char>(pixel);
        out[2 * x + 1] = static_cast<unsigned char>(pixel >> 8u);
    }
    std::fill(out + 2 * width, out + rowBytes, 0);
}

void WriteRows(JpegDecoder& decoder, platform::AtomicFile& out, const BmpLayout& layout)
{
    const jpeg_decompress_struct& info = decoder.info();
    const std::size_t decodedBytes = std::size_t{info.output_width} * static_cast<std::size_t>(info.output_components);
    const std::size_t stride = std::max<std::size_t>(decodedBytes, layout.rowBytes);
    const std::size_t blockRows = std::clamp<std::size_t>(kBlockBytes / stride, 1, layout.height);
    // Zeroed once: libjpeg never writes the padding at the end of a row.
    std::vector<JSAMPLE> block(blockRows * stride);
    std::vector<JSAMPROW> rows(blockRows);

    for (std::uint32_t top = 0; top < layout.height;) {
        const std::size_t count = std::min<std::size_t>(blockRows, layout.height - top);
        // The block holds its rows bottom first, as the file does.
        for (std::size_t i = 0; i < count; ++i)
            rows[i] = block.data() + (count - 1 - i) * stride;
        for (std::size_t done = 0; done < count;) {
            const std::size_t read = decoder.ReadRows(rows.data() + done, count - done);
            // A decoder with no more rows to give leaves the rest of the
            // picture empty, rather than being asked forever.
            if (read == 0) {
                for (; done < count; ++done)
                    std::fill_n(rows[done], stride, JSAMPLE{0});
            }
            done += read;
        }
        if (layout.bitsPerPixel == 16) {
            for (std::size_t i = 0; i < count; ++i)
                PackRow555(block.data() + i * stride, block.data() + i * layout.rowBytes, layout.width,
                           layout.rowBytes);
        }
        const std::uint32_t bottom = top + static_cast<std::uint32_t>(count) - 1;
        if (!out.WriteAt(layout.RowOffset(bottom), block.data(), count * layout.rowBytes))
            ThrowStreamWriteError();
        top += static_cast<std::uint32_t>(count);
    }
}

} // namespace

int BmpDepthFor(int displayDepth)
{
    if (displayDepth <= 8)
        return 8;
    if (displayDepth <= 16)
        return 16;
    if (displayDepth <= 24)
        return 24;
    return 32;
}

void ConvertJpegToBitmap(const std::string& picture, const std::string& bitmap, int displayDepth)
{
    // libjpeg asks for 4 KB at a time; a larger buffer saves most of the
    // reads. Declared first, as it must outlive the open file.
    std::vector<char> readBuffer(kReadBufferBytes);
    const platform::FilePtr file = OpenPictureFile(picture);

    std::setvbuf(file.get(), readBuffer.data(), _IOFBF, readBuffer.size());
    JpegDecoder decoder(file.get());
    decoder.ReadHeader();
    jpeg_decompress_struct& info = decoder.info();
    const int depth = BmpDepthFor(displayDepth);
    ChooseOutput(info, depth);
    const auto layout = platform::MakeBmpLayout(info.image_width, info.image_height, depth);
    if (!layout)
        throw Error("Out of system resources");
    decoder.Start();

    // The bitmap's folder, the program's own, is made by its first bitmap.
    if (const auto folder = bitmap.find_last_of(platform::kPathDelimiters); folder != std::string::npos)
        platform::MakeFolders(bitmap.substr(0, folder));
    // The bitmap is made again from its picture at the next change, so it
    // need not wait for the disk; it still takes the old one's place whole.
    platform::AtomicFile out(bitmap, platform::AtomicFile::Durability::Unsynced);
    if (out.error() != 0)
        ThrowCannotCreate(out);
    if (!out.Reserve(layout->fileSize))
        ThrowStreamWriteError();
    const auto headers = platform::BmpHeaders(*layout);
    const auto palette = Palette(info, *layout);
    if (!out.WriteAt(0, headers.data(), headers.size()) || !out.WriteAt(headers.size(), palette.data(), palette.size()))
        ThrowStreamWriteError();
    WriteRows(decoder, out, *layout);
    decoder.Finish();
    if (!out.Commit())
        ThrowCannotCreate(out);
}

} // namespace core
