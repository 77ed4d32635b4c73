// Reading BMP files for the pictures of the screen, in every layout Windows
// and ImageMagick write, and scaling pictures to the screen's size.
#include "bitmap_fixtures.h"
#include "platform/system.h"
#include "posix/process.h"
#include "posix/wallpaper/drawing/bmp_picture.h"
#include "posix/wallpaper/drawing/resampler.h"
#include "support/row_names.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

using namespace platform::posix;
using namespace testing_support;

namespace {

// What ImageMagick reads from the file.
Picture ImageMagickReading(const std::string& path)
{
    const ProcessResult info = RunProcess({"identify", "-format", "%w %h", path});
    EXPECT_TRUE(info.Succeeded()) << info.Describe("identify");
    Picture picture;
    std::istringstream(info.output) >> picture.width >> picture.height;
    const ProcessResult rgb = RunProcess({"convert", path, "-depth", "8", "rgb:-"});
    EXPECT_TRUE(rgb.Succeeded()) << rgb.Describe("convert");
    for (std::size_t i = 0; i + 2 < rgb.output.size(); i += 3) {
        picture.pixels.push_back({static_cast<unsigned char>(rgb.output[i]),
                                  static_cast<unsigned char>(rgb.output[i + 1]),
                                  static_cast<unsigned char>(rgb.output[i + 2])});
    }
    return picture;
}

struct FormatCase {
    const char* name;
    // ImageMagick's options and the output's format, for a file it writes
    // from a photograph; none for one of ours.
    std::vector<std::string> convert;
    int bitsPerPixel;
    bool topDown;
};

class BmpFormat : public testing::TestWithParam<FormatCase> {
protected:
    Sandbox sandbox;
};

// Every pixel as ImageMagick reads it, also where a depth of fewer than 8
// bits a channel must be widened.
TEST_P(BmpFormat, ReadsAsImageMagickReadsIt)
{
    const FormatCase& param = GetParam();
    std::string path = sandbox / "picture.bmp";
    if (param.convert.empty()) {
        // An odd width, so that rows need filling up to 4 bytes.
        sandbox.Write("picture.bmp", BmpFile(NoisyPicture(37, 23), param.bitsPerPixel, param.topDown));
    } else {
        std::vector<std::string> command{"convert", "rose:", "-crop", "37x23+20+12", "+repage"};
        command.insert(command.end(), param.convert.begin(), param.convert.end());
        command.back() += path;
        const ProcessResult made = RunProcess(command);
        ASSERT_TRUE(made.Succeeded()) << made.Describe("convert");
    }
    const std::string file = ReadFile(path);
    ASSERT_GE(file.size(), 30u);
    // Each case checks the depth it names.
    const int headerSize = static_cast<unsigned char>(file[14]);
    EXPECT_EQ(static_cast<unsigned char>(file[headerSize == 12 ? 24 : 28]), param.bitsPerPixel);

    BmpPicture bmp(path);
    const Picture expected = ImageMagickReading(path);
    ASSERT_EQ(expected.width, 37);
    EXPECT_EQ(LargestDifference(ReadPicture(bmp), expected), 0);
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, BmpFormat, testing::Values(
    FormatCase{"OneBit", {"-monochrome", "BMP3:"}, 1, false},
    FormatCase{"FourBits", {"-colors", "12", "-type", "Palette", "-depth", "4", "BMP3:"}, 4, false},
    FormatCase{"EightBits", {"-colors", "200", "-type", "Palette", "-compress", "none", "BMP3:"}, 8, false},
    FormatCase{"Os2Palette", {"-colors", "12", "-type", "Palette", "-depth", "4", "BMP2:"}, 4, false},
    FormatCase{"Os2TwentyFourBits", {"BMP2:"}, 24, false},
    FormatCase{"TwentyFourBits", {"-type", "truecolor", "BMP3:"}, 24, false},
    FormatCase{"ThirtyTwoBitFieldsWithAlpha", {"-alpha", "off", "-alpha", "on", "BMP:"}, 32, false},
    FormatCase{"SixteenBits565", {"-define", "bmp:subtype=RGB565", "BMP:"}, 16, false},
    // The depths the JPEG conversion writes.
    FormatCase{"OursThirtyTwo", {}, 32, false},
    FormatCase{"OursSixteen", {}, 16, false},
    FormatCase{"OursTwentyFourTopDown", {}, 24, true},
    FormatCase{"OursThirtyTwoTopDown", {}, 32, true}
), testing_support::RowName());

// The depths that hold every level keep the picture exactly.
TEST(BmpPicture, OursKeepTheirPixelsExactly)
{
    const Sandbox sandbox;
    const Picture picture = NoisyPicture(37, 23);
    for (const int bits : {24, 32}) {
        BmpPicture bmp(sandbox.Write("ours.bmp", BmpFile(picture, bits)));
        EXPECT_EQ(LargestDifference(ReadPicture(bmp), picture), 0) << bits << " bits";
    }
}

TEST(BmpPicture, RefusesWhatItCannotShowWithTheReason)
{
    const Sandbox sandbox;
    const std::string rle = sandbox / "rle.bmp";
    ASSERT_TRUE(RunProcess({"convert", "-size", "8x8", "xc:red", "-type", "Palette", "-compress", "RLE", "BMP3:" + rle})
                    .Succeeded());
    const std::string whole = BmpFile(NoisyPicture(8, 8), 24);
    const auto refusal = [](const std::string& path) {
        try {
            BmpPicture bmp(path);
            for (int y = 0; y < bmp.height(); ++y)
                bmp.Row(y);
        } catch (const ScreenPictureError& error) {
            return std::string(error.what());
        }
        return std::string("read");
    };
    EXPECT_EQ(refusal(rle), "the picture is a compressed BMP file, which cannot be shown");
    EXPECT_EQ(refusal(sandbox.Write("short.bmp", whole.substr(0, whole.size() - 1))),
              "the picture is not a complete BMP file");
    EXPECT_EQ(refusal(sandbox.Write("gif.bmp", "GIF89a")), "the picture is not a BMP file");
    EXPECT_EQ(refusal(sandbox / "missing.bmp"), "the picture cannot be read: " + platform::SystemErrorMessage(ENOENT));
}

TEST(BmpPicture, RowsInAnyOrderAcrossBlocks)
{
    // Rows of 3 KB: a block holds a few hundred of them, so 1000 rows span
    // several.
    const Picture picture = NoisyPicture(768, 1000);
    const Sandbox sandbox;
    BmpPicture bmp(sandbox.Write("large.bmp", BmpFile(picture, 32)));
    for (const int y : {999, 0, 500, 501, 340, 998}) {
        const std::uint8_t* row = bmp.Row(y);
        for (int x = 0; x < picture.width; x += 97) {
            const Colour& colour = picture.At(x, y);
            EXPECT_EQ(row[x * kBgrxBytes + 2], colour[0]) << x << "," << y;
            EXPECT_EQ(row[x * kBgrxBytes], colour[2]) << x << "," << y;
        }
    }
}

// A picture held in memory that tells when it is read out of turn or out of
// bounds.
class PictureInMemory final : public PictureRows {
public:
    explicit PictureInMemory(const Picture& picture) : picture_(picture)
    {
        for (const Colour& colour : picture.pixels)
            bytes_.insert(bytes_.end(), {colour[2], colour[1], colour[0], 0});
    }
    int width() const override { return picture_.width; }
    int height() const override { return picture_.height; }
    const std::uint8_t* Row(int y) override
    {
        EXPECT_GE(y, 0);
        EXPECT_LT(y, picture_.height);
        // The last row may be asked for again after the next one.
        EXPECT_GE(y, last_ - 1) << "rows read out of turn";
        last_ = y;
        return bytes_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width) * kBgrxBytes;
    }

private:
    const Picture& picture_;
    std::vector<std::uint8_t> bytes_;
    int last_ = 0;
};

Picture Scaled(const Picture& picture, int width, int height)
{
    PictureInMemory source(picture);
    Resampler scaled(source, width, height);
    return ReadPicture(scaled);
}

struct SizeCase {
    const char* name;
    int sourceWidth, sourceHeight, width, height;
};

class Scaling : public testing::TestWithParam<SizeCase> {};

TEST_P(Scaling, KeepsAPlainColourExactly)
{
    const SizeCase& size = GetParam();
    const Picture plain = CellPicture(size.sourceWidth, size.sourceHeight, 1, {{201, 13, 255}});
    EXPECT_EQ(LargestDifference(Scaled(plain, size.width, size.height),
                                CellPicture(size.width, size.height, 1, {{201, 13, 255}})),
              0);
}

INSTANTIATE_TEST_SUITE_P(Resampler, Scaling, testing::Values(
    SizeCase{"PhotoToScreen", 3000, 2000, 960, 540},
    SizeCase{"SameSize", 64, 48, 64, 48},
    SizeCase{"ShrinkByThirds", 300, 200, 200, 150},
    SizeCase{"GrowOddly", 31, 17, 160, 120},
    SizeCase{"GrowAndShrink", 300, 20, 64, 48},
    SizeCase{"ToOnePixel", 500, 3, 1, 1}
), testing_support::RowName());

// Levels rising evenly across and down, as at each pixel's centre.
Picture Ramp(int width, int height)
{
    Picture ramp{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double across = (x + 0.5) / width;
            const double down = (y + 0.5) / height;
            ramp.pixels.push_back({static_cast<unsigned char>(20.5 + 200 * across),
                                   static_cast<unsigned char>(30.5 + 190 * down),
                                   static_cast<unsigned char>(100.5 + 70 * across + 70 * down)});
        }
    }
    return ramp;
}

class Shrinking : public testing::TestWithParam<SizeCase> {};

// The average of an even slope over a pixel is its level at the centre.
TEST_P(Shrinking, KeepsAnEvenRamp)
{
    const SizeCase& size = GetParam();
    EXPECT_LE(LargestDifference(Scaled(Ramp(size.sourceWidth, size.sourceHeight), size.width, size.height),
                                Ramp(size.width, size.height)),
              1);
}

INSTANTIATE_TEST_SUITE_P(Resampler, Shrinking, testing::Values(
    SizeCase{"PhotoToScreen", 3000, 2000, 960, 540},
    SizeCase{"SameSize", 64, 48, 64, 48},
    SizeCase{"ShrinkByThirds", 300, 200, 200, 150},
    SizeCase{"ToOnePixel", 500, 3, 1, 1}
), testing_support::RowName());

TEST(Resampler, ShrinkingAveragesTheAreaEachPixelCovers)
{
    // Columns of 0, 90 and 180 to one pixel each third: 90. Alternating
    // black and white to half the size: 127.5, rounded up.
    Picture thirds{6, 1, {{0, 0, 0}, {90, 90, 90}, {180, 180, 180}, {0, 0, 0}, {90, 90, 90}, {180, 180, 180}}};
    EXPECT_EQ(Scaled(thirds, 2, 1).pixels, (std::vector<Colour>{{90, 90, 90}, {90, 90, 90}}));
    const Picture checks = CellPicture(4, 4, 1, {{0, 0, 0}, {255, 255, 255}});
    EXPECT_EQ(Scaled(checks, 2, 2).pixels, std::vector<Colour>(4, {128, 128, 128}));
}

TEST(Resampler, GrowingKeepsTheEndsAndBlendsBetween)
{
    const Picture ends{2, 1, {{0, 0, 0}, {200, 200, 200}}};
    const Picture grown = Scaled(ends, 8, 1);
    // The outer quarters lie beyond the two pixels' centres.
    EXPECT_EQ(grown.At(0, 0)[0], 0);
    EXPECT_EQ(grown.At(1, 0)[0], 0);
    EXPECT_EQ(grown.At(6, 0)[0], 200);
    EXPECT_EQ(grown.At(7, 0)[0], 200);
    EXPECT_EQ(grown.At(2, 0)[0], 25);
    EXPECT_EQ(grown.At(3, 0)[0], 75);
    EXPECT_EQ(grown.At(4, 0)[0], 125);
    EXPECT_EQ(grown.At(5, 0)[0], 175);
}

} // namespace
