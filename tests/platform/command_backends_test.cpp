// The command-line back ends against the real programs, started headless by
// tests/desktops/harness.sh: sway, which runs its own swaybg; a swaybg of ours
// under sway without a background of its own, as on the compositors that have
// no wallpaper command (Hyprland, river...); LXDE's
// and LXQt's file managers drawing their desktops on an X server. Each is
// judged on the screen read back, with a picture whose path holds what a
// shell or sway's command parser would take apart. A desktop whose packages
// are missing skips its tests, saying so.
#include "platform/desktop_style.h"
#include "platform/registry.h"
#include "platform/wallpaper_service.h"
#include "posix/wallpaper/desktops/backend.h"
#include "support/desktop_session.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace platform::posix;
using testing_support::AwaitColours;
using testing_support::ColourAt;
using testing_support::DesktopSession;
using testing_support::Sandbox;
using testing_support::ScopedEnv;
using testing_support::TwoColourBitmap;

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kLeft = 0xe03030;
constexpr std::uint32_t kRight = 0x3060f0;
constexpr std::uint32_t kBackground = DesktopSession::kBackground;

struct ModeCase {
    WallpaperLayout layout;
    const char* mode;
    // On a 640x480 output, for a 160x120 picture whose halves are kLeft and
    // kRight: centred in the middle with the desktop's colour around it (on
    // sway the colour its configuration gives its background, on LXQt
    // pcmanfm-qt's own), stretched from corner to corner, tiled from the
    // top-left corner.
    std::vector<ColourAt> points;
};

const ModeCase kModes[] = {
    {WallpaperLayout::Centred, "center", {{280, 240, kLeft}, {360, 240, kRight}, {40, 240, kBackground}}},
    {WallpaperLayout::Stretched, "stretch", {{40, 60, kLeft}, {300, 240, kLeft}, {600, 420, kRight}}},
    {WallpaperLayout::Tiled, "tile", {{40, 60, kLeft}, {120, 60, kRight}, {200, 180, kLeft}, {600, 420, kRight}}},
};

std::string ModeName(const testing::TestParamInfo<ModeCase>& info)
{
    return info.param.mode;
}

// The same points on the output `offset` pixels to the right.
std::vector<ColourAt> Shifted(std::vector<ColourAt> points, int offset)
{
    for (ColourAt& point : points)
        point.x += offset;
    return points;
}

class OnDesktop : public testing::Test {
protected:
    Sandbox sandbox;
    std::optional<DesktopSession> desktop;
    std::string picture;

    // Skips the test, saying why, when the desktop cannot start here.
    void Start(const std::string& name, int outputs = 1)
    {
        desktop.emplace(name, outputs);
        if (!*desktop)
            GTEST_SKIP() << desktop->SkipReason();
        picture = sandbox.Write("pics/My \"Best\" $x 100% zażółć/a b.bmp", TwoColourBitmap(160, 120, kLeft, kRight));
        // sway's own swaybg runs as the unprivileged user sway runs as.
        for (fs::path folder = fs::path(picture).parent_path(); folder != sandbox.path().parent_path();
             folder = folder.parent_path())
            fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        fs::permissions(picture, fs::perms::others_read, fs::perm_options::add);
    }
};

class SwayMode : public OnDesktop, public testing::WithParamInterface<ModeCase> {};

TEST_P(SwayMode, ShowsThePictureOnEveryOutput)
{
    Start("sway", 2);
    if (IsSkipped())
        return;
    const ApplyResult result = MakeSwayBackend()->Apply(picture, GetParam().layout);
    ASSERT_TRUE(result.shown) << result.failure;
    EXPECT_EQ(AwaitColours(*desktop, GetParam().points), "");
    EXPECT_EQ(AwaitColours(*desktop, Shifted(GetParam().points, 640)), "");
}

INSTANTIATE_TEST_SUITE_P(Sway, SwayMode, testing::ValuesIn(kModes), ModeName);

TEST_F(OnDesktop, SwayPathWithLineBreakIsNotSent)
{
    Start("sway");
    if (IsSkipped())
        return;
    const ApplyResult result = MakeSwayBackend()->Apply(sandbox.Write("pics/a\nb.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "the picture's path holds control characters, which sway's commands cannot carry");
    EXPECT_EQ(AwaitColours(*desktop, {{320, 240, kBackground}}), "");
}

TEST(Sway, UnreachableIsAFailureWithSwaymsgsError)
{
    const ScopedEnv socket("SWAYSOCK", "/nonexistent/sway-ipc.sock");
    const ApplyResult result = MakeSwayBackend()->Apply("/nonexistent/a.bmp", WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_NE(result.failure.find("swaymsg failed: "), std::string::npos) << result.failure;
    EXPECT_NE(result.failure.find("Unable to connect to /nonexistent/sway-ipc.sock"), std::string::npos)
        << result.failure;
}

struct FileManagerCase {
    const char* desktop;
    // Given the folder for the pictures it draws of the whole screen.
    std::unique_ptr<DesktopBackend> (*make)(const std::string& screenFolder);
};

class FileManager : public OnDesktop, public testing::WithParamInterface<std::tuple<FileManagerCase, ModeCase>> {};

TEST_P(FileManager, ShowsThePictureInItsMode)
{
    const auto& [manager, mode] = GetParam();
    Start(manager.desktop);
    if (IsSkipped())
        return;
    const ApplyResult result = manager.make(sandbox / "screens")->Apply(picture, mode.layout);
    ASSERT_TRUE(result.shown) << result.failure;
    EXPECT_EQ(result.note, "");
    EXPECT_EQ(AwaitColours(*desktop, mode.points), "");
}

INSTANTIATE_TEST_SUITE_P(Pcmanfm, FileManager,
                         testing::Combine(testing::Values(FileManagerCase{"lxqt", MakeLxqtBackend},
                                                          FileManagerCase{"lxde", [](const std::string&) { return MakeLxdeBackend();
                                                          }}),
                                          testing::ValuesIn(kModes)),
                         [](const auto& info) { return std::string(std::get<0>(info.param).desktop) + "_" + std::get<1>(info.param).mode;
                         });

TEST(FileManager, MissingIsAFailureNamingIt)
{
    Sandbox sandbox;
    const ScopedEnv narrow("PATH", sandbox / "bin");
    const ApplyResult result = MakeLxqtBackend()->Apply(sandbox.Write("a.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "pcmanfm-qt is not installed");
}

class Swaybg : public OnDesktop {
protected:
    std::string state = sandbox / "runtime/morvelant";

    void TearDown() override
    {
        // Ours outlives the change that started it, as it must; not the test.
        if (const pid_t pid = Recorded(); pid > 0 && kill(pid, SIGTERM) == 0)
            waitpid(pid, nullptr, 0);
    }

    // The swaybg the back end keeps in its state folder.
    pid_t Recorded() const
    {
        std::ifstream record(state + "/swaybg");
        pid_t pid = 0;
        record >> pid;
        return pid;
    }

    static bool Running(pid_t pid)
    {
        // Reaps it first when it has ended as our child.
        waitpid(pid, nullptr, WNOHANG);
        return kill(pid, 0) == 0;
    }
};

TEST_F(Swaybg, NewOneShowsThePictureAndThePreviousOneEnds)
{
    Start("wlroots");
    if (IsSkipped())
        return;
    ASSERT_TRUE(MakeSwaybgBackend(state)->Apply(picture, WallpaperLayout::Tiled).shown);
    ASSERT_EQ(AwaitColours(*desktop, kModes[2].points), "");
    const pid_t first = Recorded();

    ASSERT_TRUE(MakeSwaybgBackend(state)->Apply(picture, WallpaperLayout::Stretched).shown);
    EXPECT_EQ(AwaitColours(*desktop, kModes[1].points), "");
    EXPECT_FALSE(Running(first));
    EXPECT_TRUE(Running(Recorded()));

    // The compositor keeps no desktop colour: black, not swaybg's own grey.
    ASSERT_TRUE(MakeSwaybgBackend(state)->Apply(picture, WallpaperLayout::Centred).shown);
    EXPECT_EQ(AwaitColours(*desktop, {{280, 240, kLeft}, {360, 240, kRight}, {40, 240, 0x000000}}), "");
}

// sway's background, our swaybg on the compositors without one and the bare
// X server's root window end with the session: at the next log-on the service
// shows the last picture again, in the layout of the style values the program
// wrote before it.
class AtLogOn : public OnDesktop, public testing::WithParamInterface<const char*> {
protected:
    void TearDown() override
    {
        // A swaybg of ours outlives the service that started it, not the test.
        if (!desktop || !*desktop)
            return;
        std::ifstream record(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/morvelant/swaybg");
        pid_t pid = 0;
        if (record >> pid && pid > 0 && kill(pid, SIGTERM) == 0)
            waitpid(pid, nullptr, 0);
    }
};

TEST_P(AtLogOn, ForgettingDesktopIsShownTheLastPictureAgain)
{
    Start(GetParam());
    if (IsSkipped())
        return;
    const auto key = platform::CreateRegistryKey(platform::RegistryRoot::CurrentUser, platform::kDesktopKey);
    const platform::DesktopStyle stretched = platform::DesktopStyleOf(WallpaperLayout::Stretched);
    ASSERT_TRUE(key && key->SetString(platform::kTileWallpaperValue, stretched.tileWallpaper)
                && key->SetString(platform::kWallpaperStyleValue, stretched.wallpaperStyle));
    ASSERT_TRUE(platform::CreateWallpaperService()->ShowPicture(picture, WallpaperLayout::Stretched));
    ASSERT_EQ(AwaitColours(*desktop, kModes[1].points), "");

    desktop->Restart();
    ASSERT_NE(AwaitColours(*desktop, kModes[1].points, std::chrono::seconds(0)), "") << "the desktop kept the picture";
    EXPECT_TRUE(platform::CreateWallpaperService()->ShowLastPictureAgain());
    EXPECT_EQ(AwaitColours(*desktop, kModes[1].points), "");
}

INSTANTIATE_TEST_SUITE_P(ForgettingDesktops, AtLogOn, testing::Values("sway", "wlroots", "x11"),
                         [](const auto& info) { return std::string(info.param); });

TEST(SwaybgWithoutCompositor, EndsAtOnceAndIsAFailure)
{
    Sandbox sandbox;
    const ScopedEnv runtime("XDG_RUNTIME_DIR", sandbox.path().string());
    const ScopedEnv display("WAYLAND_DISPLAY", "wayland-nowhere");
    const ApplyResult result =
        MakeSwaybgBackend(sandbox / "state")->Apply(sandbox.Write("a.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "swaybg ended at once with exit status 1");
}

} // namespace
