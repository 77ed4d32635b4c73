// The Plasma back end against the real plasmashell 5.27, started headless by
// tests/desktops/harness.sh (skipped, saying so, where it is not installed):
// every fill mode judged on the screen read back and in the settings Plasma
// keeps, and paths that try to break out of the script's string.
#include "posix/process.h"
#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/desktops/literals.h"
#include "support/desktop_session.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace platform::posix;
using testing_support::AwaitColours;
using testing_support::ColourAt;
using testing_support::DesktopSession;
using testing_support::Sandbox;
using testing_support::TwoColourBitmap;

namespace {

constexpr std::uint32_t kLeft = 0xe03030;
constexpr std::uint32_t kRight = 0x3060f0;

// What Plasma keeps for each desktop: "<plugin> <FillMode> <Image>" lines.
std::vector<std::string> DesktopSettings()
{
    const ProcessResult result = RunProcess(
        {"dbus-send", "--session", "--print-reply=literal", "--dest=org.kde.plasmashell", "/PlasmaShell",
         "org.kde.PlasmaShell.evaluateScript",
         "string:desktops().forEach(function (d) {"
         " d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];"
         " print(d.wallpaperPlugin + ' ' + d.readConfig('FillMode') + ' ' + d.readConfig('Image')); });"});
    std::vector<std::string> lines;
    std::istringstream text(result.output);
    for (std::string line; std::getline(text, line);) {
        line.erase(0, line.find_first_not_of(' '));
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

class RealPlasma : public testing::Test {
protected:
    Sandbox sandbox;
    DesktopSession desktop{"plasma"};

    void SetUp() override
    {
        if (!desktop)
            GTEST_SKIP() << desktop.SkipReason();
    }

    void ExpectShown(const std::string& picture, int fillMode, const std::vector<ColourAt>& points)
    {
        EXPECT_EQ(AwaitColours(desktop, points), "");
        const auto settings = DesktopSettings();
        ASSERT_FALSE(settings.empty());
        for (const std::string& line : settings)
            EXPECT_EQ(line, "org.kde.image " + std::to_string(fillMode) + " " + FileUri(picture));
    }
};

struct RealFill {
    WallpaperLayout layout;
    int fillMode;
    // On its 640x480 screen, above its panel, for a 160x120 picture whose
    // halves are kLeft and kRight; Plasma lays tiles out from the middle.
    std::vector<ColourAt> points;
};

TEST_F(RealPlasma, ShowsThePictureInEveryFillMode)
{
    const RealFill fills[] = {
        {WallpaperLayout::Centred, 6, {{280, 240, kLeft}, {360, 240, kRight}, {40, 240, DesktopSession::kBackground}}},
        {WallpaperLayout::Stretched, 0, {{40, 60, kLeft}, {300, 240, kLeft}, {600, 420, kRight}}},
        {WallpaperLayout::Tiled, 3, {{40, 60, kRight}, {120, 60, kLeft}, {200, 180, kRight}, {600, 420, kLeft}}},
    };
    for (const RealFill& fill : fills) {
        SCOPED_TRACE(fill.fillMode);
        const std::string picture = sandbox.Write("pics/" + std::to_string(fill.fillMode) + ".bmp",
                                                  TwoColourBitmap(160, 120, kLeft, kRight));
        const ApplyResult result = MakePlasmaBackend()->Apply(picture, fill.layout);
        ASSERT_TRUE(result.shown) << result.failure;
        EXPECT_EQ(result.note, "");
        ExpectShown(picture, fill.fillMode, fill.points);
    }
}

TEST_F(RealPlasma, PathsStayInsideTheirString)
{
    // Each folder's name would end the script's string literal, or its line.
    const char* const folders[] = {
        "\"); desktops()[0].wallpaperPlugin = 'x'; print(\"",
        "'); desktops()[0].wallpaperPlugin = 'x'; print('",
        "\\\\\"\\'",
        "a\n}\nprint(1);{",
        "zażółć 100%",
    };
    const std::uint32_t colours[][2] = {
        {0xe03030, 0x3060f0}, {0x30c030, 0xf0e020}, {0xe040e0, 0x40e0e0}, {0xf08020, 0x8020f0}, {0x60a020, 0xa02060}};
    for (std::size_t i = 0; i < std::size(folders); ++i) {
        SCOPED_TRACE(folders[i]);
        const std::string picture = sandbox.Write(std::string("pics/") + folders[i] + "/a.bmp",
                                                  TwoColourBitmap(160, 120, colours[i][0], colours[i][1]));
        const ApplyResult result = MakePlasmaBackend()->Apply(picture, WallpaperLayout::Stretched);
        ASSERT_TRUE(result.shown) << result.failure;
        ExpectShown(picture, 0, {{40, 60, colours[i][0]}, {600, 420, colours[i][1]}});
    }
}

} // namespace
