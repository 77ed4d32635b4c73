// The bare X11 back end against feh and hsetroot on an X server of the test's
// own: the root window's pixmap property is read with xprop and its pixels
// with ImageMagick's import.
#include "posix/process.h"
#include "posix/wallpaper/backend.h"
#include "support/row_names.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

using namespace platform::posix;
using testing_support::Sandbox;
using testing_support::ScopedEnv;
using testing_support::VirtualDisplay;

namespace {

constexpr int kScreenWidth = 64;
constexpr int kScreenHeight = 48;
using Colour = std::array<unsigned char, 3>;
const Colour kRed{255, 0, 0};
const Colour kBlue{0, 0, 255};
const Colour kBlack{0, 0, 0};

// A 16 x 16 24-bit BMP, red on its left half and blue on its right.
std::string TwoColourBitmap()
{
    std::string bmp = {'B', 'M'};
    const auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) bmp += static_cast<char>(v >> (8 * i)); };
    const auto put16 = [&](std::uint16_t v) { bmp += static_cast<char>(v); bmp += static_cast<char>(v >> 8); };
    put32(54 + 16 * 16 * 3); put32(0); put32(54);
    put32(40); put32(16); put32(16); put16(1); put16(24); put32(0); put32(16 * 16 * 3);
    put32(0); put32(0); put32(0); put32(0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Colour& c = x < 8 ? kRed : kBlue;
            bmp += static_cast<char>(c[2]);
            bmp += static_cast<char>(c[1]);
            bmp += static_cast<char>(c[0]);
        }
    }
    return bmp;
}

class X11Session : public testing::Test {
protected:
    Sandbox sandbox;
    ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", sandbox / "runtime"};
    ScopedEnv home{"HOME", sandbox / "home"};
    VirtualDisplay display{kScreenWidth, kScreenHeight};
    ScopedEnv displayName{"DISPLAY", display.name()};
    std::string picture = sandbox.Write("pics/My \"Best\" $x 100%/-bg.bmp", TwoColourBitmap());

    void SetUp() override
    {
        std::filesystem::create_directories(sandbox / "runtime");
        std::filesystem::create_directories(sandbox / "home");
    }

    // Absolute paths: some tests narrow PATH to the tools under test.
    static bool RootHasPixmap()
    {
        const ProcessResult result = RunProcess({"/usr/bin/xprop", "-root", "_XROOTPMAP_ID"});
        return result.Succeeded() && result.output.find("pixmap id #") != std::string::npos;
    }

    static std::string Screen()
    {
        const ProcessResult result = RunProcess({"/usr/bin/import", "-window", "root", "-depth", "8", "rgb:-"});
        EXPECT_TRUE(result.Succeeded()) << result.errors;
        EXPECT_EQ(result.output.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3));
        return result.output;
    }

    static Colour At(const std::string& screen, int x, int y)
    {
        const std::size_t at = (static_cast<std::size_t>(y) * kScreenWidth + x) * 3;
        if (at + 2 >= screen.size())
            return {1, 2, 3};
        return {static_cast<unsigned char>(screen[at]), static_cast<unsigned char>(screen[at + 1]),
                static_cast<unsigned char>(screen[at + 2])};
    }

    // A PATH holding only the named programs.
    std::string PathWith(std::initializer_list<const char*> programs) const
    {
        const std::string bin = sandbox / "bin";
        std::filesystem::create_directories(bin);
        for (const char* program : programs)
            std::filesystem::create_symlink(std::string("/usr/bin/") + program, bin + "/" + program);
        return bin;
    }
};

struct Sample {
    int x;
    int y;
    Colour colour;
};

struct LayoutCase {
    WallpaperLayout layout;
    std::vector<Sample> samples;
};

class FehLayout : public X11Session, public testing::WithParamInterface<LayoutCase> {};

TEST_P(FehLayout, RootWindowShowsThePictureInTheLayout)
{
    EXPECT_FALSE(RootHasPixmap());
    const ApplyResult result = MakeX11Backend()->Apply(picture, GetParam().layout);
    ASSERT_TRUE(result.shown) << result.failure;
    EXPECT_TRUE(RootHasPixmap());
    const std::string screen = Screen();
    for (const Sample& sample : GetParam().samples)
        EXPECT_EQ(At(screen, sample.x, sample.y), sample.colour) << sample.x << "," << sample.y;
    // --no-fehbg: nothing written to the home folder.
    EXPECT_FALSE(std::filesystem::exists(sandbox / "home/.fehbg"));
}

INSTANTIATE_TEST_SUITE_P(X11, FehLayout, testing::Values(
    // 16 x 16 in the middle of 64 x 48: from (24, 16), black around it.
    LayoutCase{WallpaperLayout::Centred, {{0, 0, kBlack}, {23, 20, kBlack}, {26, 18, kRed}, {37, 29, kBlue}, {41, 20, kBlack}}},
    // Left half of the screen red, right half blue.
    LayoutCase{WallpaperLayout::Stretched, {{0, 0, kRed}, {20, 40, kRed}, {44, 5, kBlue}, {63, 47, kBlue}}},
    // Tiles from the top-left corner: red, blue every 8 pixels.
    LayoutCase{WallpaperLayout::Tiled, {{0, 0, kRed}, {9, 0, kBlue}, {17, 20, kRed}, {25, 33, kBlue}, {49, 47, kRed}}}
), [](const auto& info) { return std::string(testing_support::LayoutWord(info.param.layout)); });

TEST_F(X11Session, HsetrootStandsInWhenFehIsMissing)
{
    ScopedEnv path("PATH", PathWith({"hsetroot"}));
    const ApplyResult result = MakeX11Backend()->Apply(picture, WallpaperLayout::Centred);
    ASSERT_TRUE(result.shown) << result.failure;
    EXPECT_TRUE(RootHasPixmap());
    const std::string screen = Screen();
    EXPECT_EQ(At(screen, 0, 0), kBlack);
    EXPECT_EQ(At(screen, 26, 18), kRed);
    EXPECT_EQ(At(screen, 37, 29), kBlue);
}

TEST_F(X11Session, HsetrootTiles)
{
    ScopedEnv path("PATH", PathWith({"hsetroot"}));
    ASSERT_TRUE(MakeX11Backend()->Apply(picture, WallpaperLayout::Tiled).shown);
    // hsetroot centres its grid of tiles; the pattern repeats every 16 pixels.
    const std::string screen = Screen();
    for (int x = 0; x < 48; x += 5) {
        EXPECT_EQ(At(screen, x, 3), At(screen, x + 16, 40)) << x;
        EXPECT_NE(At(screen, x, 3), kBlack) << x;
    }
}

TEST_F(X11Session, NeitherToolInstalledIsAFailure)
{
    ScopedEnv path("PATH", PathWith({}));
    const ApplyResult result = MakeX11Backend()->Apply(picture, WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "neither feh nor hsetroot is installed");
    EXPECT_FALSE(RootHasPixmap());
}

TEST_F(X11Session, PictureFehCannotLoadIsAFailure)
{
    const std::string text = sandbox.Write("pics/not-a-picture.bmp", "just text");
    const ApplyResult result = MakeX11Backend()->Apply(text, WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure.rfind("feh failed: ", 0), 0u) << result.failure;
    EXPECT_FALSE(RootHasPixmap());
}

} // namespace
