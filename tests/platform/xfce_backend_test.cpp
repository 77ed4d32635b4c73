// The XFCE back end against xfconf-query and the xfconf daemon, on a session
// bus of the test's own.
#include "posix/process.h"
#include "posix/wallpaper/desktops/backend.h"
#include "support/row_names.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace platform::posix;
using testing_support::PrivateBus;
using testing_support::Sandbox;
using testing_support::ScopedEnv;
using testing_support::VirtualDisplay;

namespace {

class XfceSession : public testing::Test {
protected:
    Sandbox sandbox;
    ScopedEnv config{"XDG_CONFIG_HOME", sandbox / "config"};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", sandbox / "runtime"};
    // Without a display xrandr has no outputs to tell of, so a test that wants some sets DISPLAY
    // itself.
    ScopedEnv noDisplay{"DISPLAY", std::nullopt};
    // Started in SetUp, once the variables above are set: the settings daemon is launched by the
    // bus and inherits its environment, so it keeps its settings in the sandbox.
    std::optional<PrivateBus> bus;
    // Declared after the bus, so it is gone before the bus is.
    std::optional<ScopedEnv> busAddress;

    void SetUp() override
    {
        std::filesystem::create_directories(sandbox / "runtime");
        bus.emplace();
        busAddress.emplace("DBUS_SESSION_BUS_ADDRESS", bus->address());
    }

    static void Create(const std::string& property, const char* type, const std::string& value)
    {
        // xfconf-query refuses to set a property that does not exist unless -n is given, and then
        // it needs the type as well.
        const ProcessResult result = RunProcess(
            {"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-n", "-t", type, "-s", value});
        ASSERT_TRUE(result.Succeeded()) << result.errors;
    }

    static std::optional<std::string> Value(const std::string& property)
    {
        // The tool fails for a property that does not exist, which is how a missing value becomes
        // nullopt and differs from an empty one.
        const ProcessResult result = RunProcess({"xfconf-query", "-c", "xfce4-desktop", "-p", property});
        if (!result.Succeeded())
            return std::nullopt;
        std::string value = result.output;
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }
};

struct StyleCase {
    WallpaperLayout layout;
    // Text and not a number, because it is compared with what xfconf-query prints.
    const char* style;
};

class XfceLayout : public XfceSession, public testing::WithParamInterface<StyleCase> {};

TEST_P(XfceLayout, EveryExistingMonitorAndWorkspaceGetsThePictureAndStyle)
{
    const std::string monitors[] = {
        "/backdrop/screen0/monitoreDP-1/workspace0/", "/backdrop/screen0/monitoreDP-1/workspace1/",
        "/backdrop/screen0/monitorHDMI-1/workspace0/", "/backdrop/screen0/monitor0/workspace0/"};
    for (const std::string& monitor : monitors) {
        Create(monitor + "last-image", "string", "/usr/share/backgrounds/old.png");
        // None of the three expected styles is 5, so a style left unchanged is noticed.
        Create(monitor + "image-style", "int", "5");
    }
    // This and the next property lie beside those the back end writes, one within a workspace and
    // one directly under /backdrop. Both must keep their values.
    Create("/backdrop/screen0/monitoreDP-1/workspace0/color1", "string", "untouched");
    Create("/backdrop/single-workspace-mode", "bool", "true");

    // One letter does for a picture here: the back end hands over the path, and the contents are
    // not looked at.
    const std::string picture = sandbox.Write("pics/My \"Best\" $x 100%.bmp", "x");
    const ApplyResult result = MakeXfceBackend()->Apply(picture, GetParam().layout);
    ASSERT_TRUE(result.shown) << result.failure;
    for (const std::string& monitor : monitors) {
        EXPECT_EQ(Value(monitor + "last-image"), picture) << monitor;
        EXPECT_EQ(Value(monitor + "image-style"), GetParam().style) << monitor;
    }
    EXPECT_EQ(Value("/backdrop/screen0/monitoreDP-1/workspace0/color1"), "untouched");
    EXPECT_EQ(Value("/backdrop/single-workspace-mode"), "true");
}

// StyleCase has no name, so the tests are named after their layouts.
INSTANTIATE_TEST_SUITE_P(Xfce, XfceLayout, testing::Values(
    StyleCase{WallpaperLayout::Centred, "1"},
    StyleCase{WallpaperLayout::Stretched, "3"},
    StyleCase{WallpaperLayout::Tiled, "2"}
), [](const auto& info) { return std::string(testing_support::LayoutWord(info.param.layout)); });

TEST_F(XfceSession, MonitorsKnownOnlyByOtherSettingsGetPicturesCreated)
{
    // Neither monitor has a last-image, so the back end has to tell them from other settings and
    // create the property. The second is known only through workspace3, yet its picture is
    // expected in workspace0.
    Create("/backdrop/screen0/monitorVirtual-1/workspace0/color-style", "int", "0");
    Create("/backdrop/screen0/monitorVirtual-2/workspace3/rgba1", "string", "x");
    const std::string picture = sandbox.Write("pics/a.bmp", "x");
    ASSERT_TRUE(MakeXfceBackend()->Apply(picture, WallpaperLayout::Stretched).shown);
    for (const char* monitor : {"monitorVirtual-1", "monitorVirtual-2"}) {
        const std::string folder = std::string("/backdrop/screen0/") + monitor + "/workspace0/";
        EXPECT_EQ(Value(folder + "last-image"), picture);
        EXPECT_EQ(Value(folder + "image-style"), "3");
    }
}

TEST_F(XfceSession, FreshDesktopGetsPicturesForTheConnectedOutputs)
{
    // Nothing is in xfconf yet, so the monitor's name can come only from the server. The display
    // is declared before the variable that names it and so outlives it.
    VirtualDisplay display(64, 48);
    ScopedEnv displayName("DISPLAY", display.name());
    const std::string picture = sandbox.Write("pics/a.bmp", "x");
    ASSERT_TRUE(MakeXfceBackend()->Apply(picture, WallpaperLayout::Centred).shown);
    // Xvfb's one output is called "screen".
    EXPECT_EQ(Value("/backdrop/screen0/monitorscreen/workspace0/last-image"), picture);
    EXPECT_EQ(Value("/backdrop/screen0/monitorscreen/workspace0/image-style"), "1");
}

TEST_F(XfceSession, NoMonitorAnywhereIsAFailure)
{
    // Both sources are empty: no property has been created, and the fixture leaves DISPLAY unset.
    const ApplyResult result = MakeXfceBackend()->Apply(sandbox.Write("pics/a.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "no monitor found in xfconf or xrandr");
}

TEST(XfceWithoutBus, UnreachableSettingsDaemonIsAFailureNamingTheTool)
{
    Sandbox sandbox;
    // No fixture here, since it would start a bus. The address names a socket that does not exist,
    // so xfconf-query itself fails.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (sandbox / "no-bus"));
    const ApplyResult result = MakeXfceBackend()->Apply(sandbox.Write("a.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    // Only the start is compared, as the rest is the tool's own wording.
    EXPECT_EQ(result.failure.rfind("xfconf-query failed: ", 0), 0u) << result.failure;
}

} // namespace
