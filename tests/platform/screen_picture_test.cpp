// The pictures of the whole screen drawn for desktops that cannot lay a
// picture out themselves as Windows does: each layout on monitors of
// different sizes, written as a BMP file that reads back as ImageMagick reads
// it.
#include "bitmap_fixtures.h"
#include "posix/process.h"
#include "posix/wallpaper/drawing/bmp_picture.h"
#include "posix/wallpaper/drawing/screen_bitmap.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace platform::posix;
using platform::WallpaperLayout;
using namespace testing_support;

namespace {

// Two monitors side by side, the second smaller and lower.
const std::vector<ScreenArea> kMonitors = {{0, 0, 10, 6}, {10, 2, 7, 3}};

const Colour kFill{0x20, 0x40, 0x60};

class ScreenPicture : public testing::Test {
protected:
    // The screen drawn from a picture 4x2, its left half red, its right half
    // blue, read back.
    Picture Screen(WallpaperLayout layout, const std::vector<ScreenArea>& monitors = kMonitors)
    {
        BmpPicture picture(sandbox.Write("picture.bmp", BmpFile(TwoColourPicture(4, 2), 24)));
        BmpPicture screen(sandbox.Write("screen.bmp", ComposeScreen(picture, layout, 0x204060, monitors)));
        return ReadPicture(screen);
    }

    Sandbox sandbox;
};

TEST_F(ScreenPicture, CentresOnEachMonitorOnTheFillColour)
{
    const Picture screen = Screen(WallpaperLayout::Centred);
    ASSERT_EQ(screen.width, 17);
    ASSERT_EQ(screen.height, 6);
    // First monitor: columns 3..6, rows 2..3.
    EXPECT_EQ(screen.At(2, 2), kFill);
    EXPECT_EQ(screen.At(3, 2), kRed);
    EXPECT_EQ(screen.At(6, 3), kBlue);
    EXPECT_EQ(screen.At(7, 3), kFill);
    EXPECT_EQ(screen.At(3, 1), kFill);
    EXPECT_EQ(screen.At(3, 4), kFill);
    // Second monitor, its top row at 2: columns 11..14, its rows 0..1.
    EXPECT_EQ(screen.At(10, 2), kFill);
    EXPECT_EQ(screen.At(11, 2), kRed);
    EXPECT_EQ(screen.At(14, 3), kBlue);
    EXPECT_EQ(screen.At(15, 3), kFill);
    EXPECT_EQ(screen.At(12, 4), kFill);
    // Outside every monitor.
    EXPECT_EQ(screen.At(16, 0), kFill);
}

TEST_F(ScreenPicture, CentredLargerThanTheMonitorShowsItsMiddle)
{
    const Picture screen = Screen(WallpaperLayout::Centred, {{0, 0, 2, 1}});
    ASSERT_EQ(screen.width, 2);
    EXPECT_EQ(screen.At(0, 0), kRed);
    EXPECT_EQ(screen.At(1, 0), kBlue);
}

TEST_F(ScreenPicture, TilesFromEachMonitorsTopLeftCorner)
{
    const Picture screen = Screen(WallpaperLayout::Tiled);
    for (int y : {0, 5}) {
        EXPECT_EQ(screen.At(0, y), kRed);
        EXPECT_EQ(screen.At(2, y), kBlue);
        EXPECT_EQ(screen.At(4, y), kRed);
        EXPECT_EQ(screen.At(9, y), kRed);
    }
    EXPECT_EQ(screen.At(10, 2), kRed);
    EXPECT_EQ(screen.At(12, 4), kBlue);
    EXPECT_EQ(screen.At(14, 3), kRed);
    EXPECT_EQ(screen.At(10, 1), kFill);
}

TEST_F(ScreenPicture, StretchesToEachMonitor)
{
    const Picture screen = Screen(WallpaperLayout::Stretched);
    EXPECT_EQ(screen.At(0, 0), kRed);
    EXPECT_EQ(screen.At(3, 5), kRed);
    EXPECT_EQ(screen.At(6, 0), kBlue);
    EXPECT_EQ(screen.At(9, 5), kBlue);
    EXPECT_EQ(screen.At(10, 2), kRed);
    EXPECT_EQ(screen.At(16, 4), kBlue);
    EXPECT_EQ(screen.At(10, 1), kFill);
}

// The file the desktop is given reads as another program reads it.
TEST_F(ScreenPicture, ImageMagickReadsWhatIsDrawn)
{
    const Picture screen = Screen(WallpaperLayout::Tiled);
    const ProcessResult rgb = RunProcess({"convert", sandbox / "screen.bmp", "-depth", "8", "rgb:-"});
    ASSERT_TRUE(rgb.Succeeded()) << rgb.Describe("convert");
    std::string drawn;
    for (const Colour& colour : screen.pixels)
        drawn.append(colour.begin(), colour.end());
    EXPECT_EQ(rgb.output, drawn);
}

} // namespace
