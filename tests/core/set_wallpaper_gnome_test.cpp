// SetWallpaper through to a GNOME session's settings: the real detection, the
// real registry file for the style values and gsettings with its keyfile
// backend, which needs no session bus.
#include "core/set_wallpaper.h"
#include "jpeg_fixtures.h"
#include "platform/system.h"
#include "platform/wallpaper_service.h"
#include "posix/process.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

using core::SetWallpaper;
using platform::posix::ProcessResult;
using platform::posix::RunProcess;
using testing_support::MakeJpeg;
using testing_support::ReadFile;
using testing_support::Sandbox;
using testing_support::ScopedEnv;

namespace fs = std::filesystem;

namespace {

// The environment makes CreateWallpaperService see GNOME and keeps the settings and the bitmap
// inside the sandbox. The variables are set before a test creates its service, and the sandbox is
// declared first because their values are built from its path.
class GnomeSession : public testing::Test {
protected:
    Sandbox sandbox;
    ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "GNOME"};
    ScopedEnv backend{"GSETTINGS_BACKEND", "keyfile"};
    ScopedEnv config{"XDG_CONFIG_HOME", sandbox / "config"};
    ScopedEnv data{"XDG_DATA_HOME", sandbox / "data"};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", sandbox / "runtime"};
    // An address that cannot be connected to, so the bus of the user's own session is not used.
    ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};

    void SetUp() override { fs::create_directories(sandbox / "runtime"); }

    // Returns the value as gsettings prints it, with the quotes around strings but without the
    // line break. A failed command is recorded and the test goes on.
    static std::string Get(const char* key)
    {
        const ProcessResult result = RunProcess({"gsettings", "get", "org.gnome.desktop.background", key});
        EXPECT_TRUE(result.Succeeded()) << result.errors;
        std::string value = result.output;
        while (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }

    // The file a 'file:///...' value names.
    static std::string FileOf(const std::string& value)
    {
        EXPECT_EQ(value.rfind("'file://", 0), 0u) << value;
        return value.substr(8, value.size() - 9);
    }

    static std::uint32_t BitmapWidth(const std::string& path)
    {
        const std::string bytes = ReadFile(path);
        // The low two bytes of the little-endian width, enough for widths up to 65535; 0 stands
        // for a file too short to hold the field.
        return bytes.size() < 22 ? 0 : static_cast<std::uint8_t>(bytes[18]) | static_cast<std::uint8_t>(bytes[19]) << 8;
    }
};

TEST_F(GnomeSession, EachJpegReachesTheDesktopUnderAFreshNameWithItsLayout)
{
    const auto service = platform::CreateWallpaperService();
    const std::string first = sandbox.Write("pics/first.jpg", MakeJpeg(40, 30));
    SetWallpaper("1" + first, {*service, 24});

    const std::string firstUri = Get("picture-uri");
    EXPECT_EQ(Get("picture-options"), "'stretched'");
    EXPECT_EQ(Get("picture-uri-dark"), firstUri);
    const std::string firstShown = FileOf(firstUri);
    EXPECT_EQ(fs::path(firstShown).parent_path(), fs::path(platform::ConvertedBitmapPath()).parent_path());
    // Compares the files behind the two paths, not their names, as the desktop may be given
    // another name for the converted bitmap.
    EXPECT_TRUE(fs::equivalent(firstShown, platform::ConvertedBitmapPath()));
    EXPECT_EQ(BitmapWidth(firstShown), 40u);

    const std::string second = sandbox.Write("pics/second.jpg", MakeJpeg(50, 20));
    SetWallpaper("1" + second, {*service, 24});

    const std::string secondUri = Get("picture-uri");
    // The converted bitmap has one fixed path, so the URI has to differ for the setting to change
    // at all.
    EXPECT_NE(secondUri, firstUri);
    EXPECT_EQ(Get("picture-options"), "'stretched'");
    EXPECT_EQ(Get("picture-uri-dark"), secondUri);
    EXPECT_EQ(BitmapWidth(FileOf(secondUri)), 50u);
    EXPECT_TRUE(fs::equivalent(FileOf(secondUri), platform::ConvertedBitmapPath()));
    // The name the desktop showed before is gone once it has the new one.
    EXPECT_FALSE(fs::exists(firstShown));
}

TEST_F(GnomeSession, StyleCodesGiveGnomesLayouts)
{
    const auto service = platform::CreateWallpaperService();
    const std::string picture = sandbox.Write("pics/a.jpg", MakeJpeg(8, 8));
    SetWallpaper("0" + picture, {*service, 32});
    EXPECT_EQ(Get("picture-options"), "'centered'");
    SetWallpaper("2" + picture, {*service, 32});
    EXPECT_EQ(Get("picture-options"), "'wallpaper'");
    SetWallpaper("1" + picture, {*service, 32});
    EXPECT_EQ(Get("picture-options"), "'stretched'");
}

TEST_F(GnomeSession, MissingPictureLeavesTheWallpaperAsItWas)
{
    const auto service = platform::CreateWallpaperService();
    const std::string picture = sandbox.Write("pics/a.jpg", MakeJpeg(8, 8));
    SetWallpaper("0" + picture, {*service, 24});
    const std::string before = Get("picture-uri");
    // Capturing starts after the first call so that the comparison covers the failing call's
    // output alone.
    testing::internal::CaptureStderr();
    // A BMP is handed on without conversion, so the service is the one to find it missing. It
    // reports on stderr and nothing is thrown; picture and layout both keep their values from the
    // first call.
    SetWallpaper("1" + (sandbox / "pics/missing.bmp"), {*service, 24});
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Get("picture-uri"), before);
    EXPECT_EQ(Get("picture-options"), "'centered'");
    EXPECT_EQ(messages, "morvelant: wallpaper not changed on GNOME: cannot read \"" + (sandbox / "pics/missing.bmp")
                            + "\": No such file or directory\n");
}

} // namespace
