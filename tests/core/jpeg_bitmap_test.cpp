/*
 * Checks the bitmaps that ConvertJpegToBitmap writes, byte for byte, against pictures decoded by
 * libjpeg from the same JPEG data. MakeJpeg supplies the input, a sandbox holds the input and
 * output files, and DecodeJpeg gives the reference pixels and palette. The parameterised test
 * first settles the sizes and offsets, then uses them to go through header, colour table, pixels
 * and padding. Smaller tests cover depth rounding, the size of a full photo and progressive input.
 */
#include "jpeg_fixtures.h"
#include "picture/jpeg_bitmap.h"
#include "support/row_names.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

using core::BmpDepthFor;
using core::ConvertJpegToBitmap;
using testing_support::DecodeJpeg;
using testing_support::MakeJpeg;
using testing_support::ReadFile;
using testing_support::Sandbox;

namespace {

// Reads a little-endian number from its highest byte down: bytes 36 00 00 00 in hex give 54. at()
// throws on a file too short for the field.
std::uint32_t Field(const std::string& file, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(file.at(offset + static_cast<std::size_t>(i)));
    return value;
}

TEST(BmpDepth, RoundsUpToADepthTheFormatHolds)
{
    EXPECT_EQ(BmpDepthFor(1), 8);
    EXPECT_EQ(BmpDepthFor(8), 8);
    EXPECT_EQ(BmpDepthFor(15), 16);
    EXPECT_EQ(BmpDepthFor(16), 16);
    EXPECT_EQ(BmpDepthFor(24), 24);
    EXPECT_EQ(BmpDepthFor(30), 32);
    EXPECT_EQ(BmpDepthFor(32), 32);
}

struct ConvertCase {
    const char* name;
    int width;
    int height;
    bool grey;
    int depth;
};

class ConvertJpeg : public testing::TestWithParam<ConvertCase> {};

// Every byte of the file: headers, colour table, pixels against libjpeg's own
// decode of the same picture, padding, rows bottom first.
TEST_P(ConvertJpeg, WritesTheBitmapByteForByte)
{
    const auto [name, width, height, grey, depth] = GetParam();
    Sandbox sandbox;
    const std::string jpeg = MakeJpeg(width, height, grey);
    const auto picture = sandbox.Write("picture.jpg", jpeg);
    const auto bitmap = sandbox / "tapeta.bmp";
    ConvertJpegToBitmap(picture, bitmap, depth);
    const std::string file = ReadFile(bitmap);

    const bool indexed = depth == 8;
    // Rows are padded to a multiple of four bytes. A width of 37 at 24 bits is 888 bits, which
    // gives 28 * 4 = 112 bytes for 111 bytes of pixels.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * depth + 31) / 32 * 4;
    // 14 bytes of file header and 40 of info header, then at 8 bits a table of 256 entries of four
    // bytes.
    const std::uint32_t pixelOffset = indexed ? 54 + 1024 : 54;
    const std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(height);
    // Has to stop the test on a mismatch, because the checks below index into the file by these
    // sizes.
    ASSERT_EQ(file.size(), pixelOffset + imageSize);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(Field(file, 2, 4), pixelOffset + imageSize);
    EXPECT_EQ(Field(file, 6, 4), 0u) << "reserved";
    EXPECT_EQ(Field(file, 10, 4), pixelOffset);
    EXPECT_EQ(Field(file, 14, 4), 40u);
    EXPECT_EQ(Field(file, 18, 4), static_cast<std::uint32_t>(width));
    EXPECT_EQ(Field(file, 22, 4), static_cast<std::uint32_t>(height));
    EXPECT_EQ(Field(file, 26, 2), 1u) << "planes";
    EXPECT_EQ(Field(file, 28, 2), static_cast<std::uint32_t>(depth));
    EXPECT_EQ(Field(file, 30, 4), 0u) << "BI_RGB";
    EXPECT_EQ(Field(file, 34, 4), imageSize);
    for (std::size_t offset = 38; offset < 54; offset += 4)
        EXPECT_EQ(Field(file, offset, 4), 0u) << "resolution and colour counts at " << offset;

    // Grey pictures decode to one component a pixel; colour at 8 bits gives palette indexes
    // instead of RGB.
    const auto reference = DecodeJpeg(jpeg, grey ? JCS_GRAYSCALE : JCS_RGB, indexed && !grey);
    ASSERT_EQ(reference.width, width);
    ASSERT_EQ(reference.height, height);
    if (indexed) {
        for (std::size_t i = 0; i < 256; ++i) {
            const auto* entry = reinterpret_cast<const unsigned char*>(&file[54 + 4 * i]);
            // Colours past the end of the reference palette are expected to be black, hence the
            // zeroed start value.
            unsigned char rgb[3] = {};
            if (grey)
                rgb[0] = rgb[1] = rgb[2] = static_cast<unsigned char>(i);
            else if (3 * i < reference.palette.size())
                std::copy_n(&reference.palette[3 * i], 3, rgb);
            EXPECT_EQ(entry[0], rgb[2]) << "blue of colour " << i;
            EXPECT_EQ(entry[1], rgb[1]) << "green of colour " << i;
            EXPECT_EQ(entry[2], rgb[0]) << "red of colour " << i;
            EXPECT_EQ(entry[3], 0) << "colour " << i;
        }
    }

    for (int y = 0; y < height; ++y) {
        // Picture row 0 is the last in the file: with a height of 21 it starts 20 rows after
        // pixelOffset.
        const auto* row = reinterpret_cast<const unsigned char*>(
            &file[pixelOffset + static_cast<std::size_t>(height - 1 - y) * rowBytes]);
        for (int x = 0; x < width; ++x) {
            // Checked reads: an indexed or grey reference holds one component a pixel.
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * reference.components;
            const auto component = [&](int c) -> unsigned { return reference.samples.at(at + (grey ? 0 : c)); };
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            // The byte is a palette index, or for grey the level itself, as the grey table maps i
            // to i.
            if (indexed) {
                ASSERT_EQ(row[x], component(0));
                continue;
            }
            const unsigned red = component(0);
            const unsigned green = component(1);
            const unsigned blue = component(2);
            switch (depth) {
            case 32:
                ASSERT_EQ(row[4 * x], blue);
                ASSERT_EQ(row[4 * x + 1], green);
                ASSERT_EQ(row[4 * x + 2], red);
                ASSERT_EQ(row[4 * x + 3], 255) << "libjpeg's BGRX fills the unused byte";
                break;
            case 24:
                ASSERT_EQ(row[3 * x], blue);
                ASSERT_EQ(row[3 * x + 1], green);
                ASSERT_EQ(row[3 * x + 2], red);
                break;
            case 16:
                // Five bits a colour with the top bit clear and the low three bits cut off, not
                // rounded: pure red 255 becomes 31 << 10, or 31744.
                ASSERT_EQ(row[2 * x] | row[2 * x + 1] << 8, (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
                break;
            default:
                FAIL() << "depth " << depth;
            }
        }
        // Starts after the last pixel byte: at 111 of 112 for 37 pixels at 24 bits. A row that
        // fills its bytes exactly leaves nothing to check.
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * depth / 8; pad < rowBytes; ++pad)
            ASSERT_EQ(row[pad], 0) << "padding of row " << y;
    }
}

// The odd width of 37 leaves padding at 8, 16 and 24 bits; 1023 pixels at 16 bits take 2046 bytes
// in a 2048-byte row.
INSTANTIATE_TEST_SUITE_P(Bmp, ConvertJpeg, testing::Values(
    ConvertCase{"ColourAt32", 37, 21, false, 32},
    ConvertCase{"ColourAt24WithPadding", 37, 21, false, 24},
    ConvertCase{"ColourAt16WithPadding", 37, 21, false, 16},
    ConvertCase{"ColourAt8", 37, 21, false, 8},
    ConvertCase{"GreyAt32", 37, 21, true, 32},
    ConvertCase{"GreyAt24", 37, 21, true, 24},
    ConvertCase{"GreyAt16", 37, 21, true, 16},
    ConvertCase{"GreyAt8IsExact", 37, 21, true, 8},
    ConvertCase{"OnePixelAt24", 1, 1, false, 24},
    ConvertCase{"OnePixelWideAt16", 1, 9, false, 16},
    ConvertCase{"Width1023At16", 1023, 3, false, 16},
    // Taller than one block of rows, so blocks meet in the right order.
    ConvertCase{"ManyBlocksAt24", 641, 700, false, 24},
    ConvertCase{"ManyBlocksAt16", 641, 700, false, 16}
), testing_support::RowName());

// 1024 * 768 * 4 bytes of pixels plus 54 of headers.
TEST(ConvertJpeg, Photo1024x768At32GivesTheExpectedFileSize)
{
    Sandbox sandbox;
    const auto picture = sandbox.Write("p.jpg", MakeJpeg(1024, 768));
    ConvertJpegToBitmap(picture, sandbox / "b.bmp", 32);
    EXPECT_EQ(std::filesystem::file_size(sandbox / "b.bmp"), 3145782u);
}

TEST(ConvertJpeg, ProgressivePictureGivesTheSamePixels)
{
    Sandbox sandbox;
    const std::string jpeg = MakeJpeg(40, 30, false, true);
    ConvertJpegToBitmap(sandbox.Write("p.jpg", jpeg), sandbox / "b.bmp", 24);
    const std::string file = ReadFile(sandbox / "b.bmp");
    // Asks for blue first, the order in the file, so whole rows can be compared; 40 pixels take
    // 120 bytes and need no padding.
    const auto reference = DecodeJpeg(jpeg, JCS_EXT_BGR);
    ASSERT_EQ(file.size(), 54u + 120 * 30);
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(file.substr(54 + static_cast<std::size_t>(29 - y) * 120, 120),
                  std::string(reinterpret_cast<const char*>(reference.Pixel(0, y)), 120))
            << "row " << y;
}

} // namespace
