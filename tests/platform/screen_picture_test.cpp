// The pictures of the whole screen drawn for desktops that cannot lay a
// picture out themselves as Windows does: BMP files as ImageMagick writes
// them in each depth, read back pixel for pixel as ImageMagick reads them;
// each layout on monitors of different sizes; the monitors xrandr lists.
#include "posix/process.h"
#include "posix/wallpaper/bitmap_reader.h"
#include "posix/wallpaper/screen_picture.h"
#include "support/row_names.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace platform::posix;
using testing_support::ReadFile;
using testing_support::Sandbox;

namespace {

constexpr std::uint64_t kAnySize = std::uint64_t{1} << 26;

// ImageMagick's own drawing: colour bands across, a gradient down.
const char* const kDrawing[] = {"-size", "13x7", "gradient:#ff8000-#0040c0", "(", "-size", "13x7",
                                "xc:none", "-fill", "#20e040", "-draw", "rectangle 2,1 5,4", ")", "-composite"};

struct FormatCase {
    const char* name;
    std::vector<const char*> options; // before the output file
    const char* output;
};

class BitmapFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(BitmapFormat, ReadsAsImageMagickReadsIt)
{
    Sandbox sandbox;
    const std::string file = sandbox / "picture.bmp";
    std::vector<std::string> argv{"convert"};
    argv.insert(argv.end(), std::begin(kDrawing), std::end(kDrawing));
    argv.insert(argv.end(), GetParam().options.begin(), GetParam().options.end());
    argv.push_back(std::string(GetParam().output) + file);
    const ProcessResult made = RunProcess(argv);
    ASSERT_TRUE(made.Succeeded()) << made.Describe("convert");
    const ProcessResult expected = RunProcess({"convert", file, "-depth", "8", "rgb:-"});
    ASSERT_TRUE(expected.Succeeded()) << expected.Describe("convert");

    std::string why;
    const auto picture = ReadBitmap(ReadFile(file), kAnySize, why);
    ASSERT_TRUE(picture) << why;
    EXPECT_EQ(picture->width, 13);
    EXPECT_EQ(picture->height, 7);
    EXPECT_EQ(std::string(picture->rgb.begin(), picture->rgb.end()), expected.output);
}

INSTANTIATE_TEST_SUITE_P(Platform, BitmapFormat, testing::Values(
    FormatCase{"Rgb24", {}, "BMP3:"},
    FormatCase{"Bitfields32WithAlpha", {"-alpha", "off", "-alpha", "on"}, "BMP:"},
    FormatCase{"Rgb565", {"-define", "bmp:subtype=RGB565"}, "BMP:"},
    FormatCase{"Palette8", {"-colors", "200", "-type", "Palette"}, "BMP3:"},
    FormatCase{"Palette4", {"-colors", "12", "-type", "Palette", "-depth", "4"}, "BMP3:"},
    FormatCase{"Bilevel", {"-monochrome"}, "BMP3:"},
    FormatCase{"Os2", {}, "BMP2:"}
), testing_support::RowName());

TEST(Bitmap, RefusesWhatItCannotRead)
{
    Sandbox sandbox;
    const std::string rle = sandbox / "rle.bmp";
    ASSERT_TRUE(RunProcess({"convert", "-size", "8x8", "xc:red", "-type", "Palette", "-compress", "RLE", "BMP3:" + rle})
                    .Succeeded());
    const std::string whole = ReadFile(rle);
    std::string why;
    EXPECT_FALSE(ReadBitmap(whole, kAnySize, why));
    EXPECT_EQ(why, "a compressed BMP file or one of an unusual depth");

    const std::string plain = sandbox / "plain.bmp";
    ASSERT_TRUE(RunProcess({"convert", "-size", "8x8", "xc:red", "BMP3:" + plain}).Succeeded());
    const std::string bytes = ReadFile(plain);
    EXPECT_FALSE(ReadBitmap(bytes.substr(0, bytes.size() - 1), kAnySize, why));
    EXPECT_EQ(why, "a BMP file cut short");
    EXPECT_FALSE(ReadBitmap(bytes, 63, why));
    EXPECT_EQ(why, "a BMP picture too large to lay out");
    EXPECT_FALSE(ReadBitmap("GIF89a", kAnySize, why));
    EXPECT_EQ(why, "not a BMP file");
}

// A picture 4x2: its left half red, its right half blue.
RgbPicture TwoColours()
{
    RgbPicture picture{4, 2, {}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            picture.rgb.insert(picture.rgb.end(), {std::uint8_t(x < 2 ? 0xFF : 0), 0, std::uint8_t(x < 2 ? 0 : 0xFF)});
    }
    return picture;
}

std::uint32_t At(const RgbPicture& picture, int x, int y)
{
    const std::uint8_t* pixel = picture.Row(y) + x * 3;
    return static_cast<std::uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
}

// Two monitors side by side, the second smaller and lower.
const std::vector<Monitor> kMonitors = {{0, 0, 10, 6}, {10, 2, 7, 3}};

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kFill = 0x204060;

TEST(ScreenPicture, CentresOnEachMonitorOnTheFillColour)
{
    const RgbPicture screen = ComposeScreen(TwoColours(), WallpaperLayout::Centred, kFill, kMonitors);
    ASSERT_EQ(screen.width, 17);
    ASSERT_EQ(screen.height, 6);
    // First monitor: columns 3..6, rows 2..3.
    EXPECT_EQ(At(screen, 2, 2), kFill);
    EXPECT_EQ(At(screen, 3, 2), kRed);
    EXPECT_EQ(At(screen, 6, 3), kBlue);
    EXPECT_EQ(At(screen, 7, 3), kFill);
    EXPECT_EQ(At(screen, 3, 1), kFill);
    EXPECT_EQ(At(screen, 3, 4), kFill);
    // Second monitor, its top row at 2: columns 11..14, its rows 0..1.
    EXPECT_EQ(At(screen, 10, 2), kFill);
    EXPECT_EQ(At(screen, 11, 2), kRed);
    EXPECT_EQ(At(screen, 14, 3), kBlue);
    EXPECT_EQ(At(screen, 15, 3), kFill);
    EXPECT_EQ(At(screen, 12, 4), kFill);
    // Outside every monitor.
    EXPECT_EQ(At(screen, 16, 0), kFill);
}

TEST(ScreenPicture, CentredLargerThanTheMonitorShowsItsMiddle)
{
    const RgbPicture screen = ComposeScreen(TwoColours(), WallpaperLayout::Centred, kFill, {{0, 0, 2, 1}});
    ASSERT_EQ(screen.width, 2);
    EXPECT_EQ(At(screen, 0, 0), kRed);
    EXPECT_EQ(At(screen, 1, 0), kBlue);
}

TEST(ScreenPicture, TilesFromEachMonitorsTopLeftCorner)
{
    const RgbPicture screen = ComposeScreen(TwoColours(), WallpaperLayout::Tiled, kFill, kMonitors);
    for (int y : {0, 5}) {
        EXPECT_EQ(At(screen, 0, y), kRed);
        EXPECT_EQ(At(screen, 2, y), kBlue);
        EXPECT_EQ(At(screen, 4, y), kRed);
        EXPECT_EQ(At(screen, 9, y), kRed);
    }
    EXPECT_EQ(At(screen, 10, 2), kRed);
    EXPECT_EQ(At(screen, 12, 4), kBlue);
    EXPECT_EQ(At(screen, 14, 3), kRed);
    EXPECT_EQ(At(screen, 10, 1), kFill);
}

TEST(ScreenPicture, StretchesToEachMonitor)
{
    const RgbPicture screen = ComposeScreen(TwoColours(), WallpaperLayout::Stretched, kFill, kMonitors);
    EXPECT_EQ(At(screen, 0, 0), kRed);
    EXPECT_EQ(At(screen, 3, 5), kRed);
    EXPECT_EQ(At(screen, 6, 0), kBlue);
    EXPECT_EQ(At(screen, 9, 5), kBlue);
    EXPECT_EQ(At(screen, 10, 2), kRed);
    EXPECT_EQ(At(screen, 16, 4), kBlue);
    EXPECT_EQ(At(screen, 10, 1), kFill);
}

TEST(ScreenPicture, WrittenBitmapReadsBackTheSame)
{
    const RgbPicture screen = ComposeScreen(TwoColours(), WallpaperLayout::Centred, kFill, kMonitors);
    std::string why;
    const auto back = ReadBitmap(BitmapBytes(screen), kAnySize, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->width, screen.width);
    EXPECT_EQ(back->height, screen.height);
    EXPECT_EQ(back->rgb, screen.rgb);
}

TEST(Monitors, AsXrandrListsThem)
{
    const auto monitors = ParseMonitorList("Monitors: 2\n"
                                           " 0: +*DUMMY0 640/169x480/127+0+0  DUMMY0\n"
                                           " 1: +HDMI-1 1920/530x1080/300+640+12  HDMI-1\n");
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].width, 640);
    EXPECT_EQ(monitors[0].height, 480);
    EXPECT_EQ(monitors[1].x, 640);
    EXPECT_EQ(monitors[1].y, 12);
    EXPECT_EQ(monitors[1].width, 1920);
    EXPECT_TRUE(ParseMonitorList("Monitors: 0\n").empty());
}

} // namespace
