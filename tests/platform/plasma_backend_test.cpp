// The Plasma back end against a stand-in shell: Plasma 6, whose later
// versions cannot tile, is not in Debian 12; for its versions, and for a shell
// that refuses the script (which a real one cannot be made to do here), the
// stand-in (support/fake_plasmashell.cpp) owns the shell's name on a bus of
// the test's own and runs the same script in Qt's JavaScript engine, as
// Plasma does. The real plasmashell 5.27 is in plasma_desktop_test.cpp.
#include "posix/process.h"
#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/desktops/literals.h"
#include "support/row_names.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

using namespace platform::posix;
using testing_support::FirstLineOf;
using testing_support::PrivateBus;
using testing_support::ReadFile;
using testing_support::Sandbox;
using testing_support::ScopedEnv;

namespace {

// More than one, so that a script reaching just the first desktop fails the tests.
constexpr int kDesktops = 3;

// Each test gets its own bus, and a shell on it only if it calls StartShell. Members are destroyed
// in reverse order, so the shell goes before the address and the bus it uses.
class PlasmaSession : public testing::Test {
protected:
    Sandbox sandbox;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", sandbox.path().string()};
    // Optional because it is started in SetUp, not while the fixture is being built.
    std::optional<PrivateBus> bus;
    std::optional<ScopedEnv> busAddress;
    ChildProcess shell;
    std::string record = sandbox / "scripts.jsonl";

    void SetUp() override
    {
        // The address exists only once the bus runs, and it must be in the environment before the
        // shell or dbus-send is started, as they inherit it.
        bus.emplace();
        busAddress.emplace("DBUS_SESSION_BUS_ADDRESS", bus->address());
    }

    void StartShell(const std::string& version, const std::string& refusal = {})
    {
        std::vector<std::string> argv = {FAKE_PLASMASHELL, version, record, std::to_string(kDesktops)};
        if (!refusal.empty())
            argv.push_back(refusal);
        shell = ChildProcess::Start(argv, platform::posix::Stream::Capture);
        ASSERT_EQ(FirstLineOf(shell, "the stand-in Plasma shell"), "ready");
    }

    // The scripts the shell ran, each with the desktops' state after it.
    std::vector<QJsonObject> Runs() const
    {
        std::vector<QJsonObject> runs;
        // The record holds one JSON object per line. The final line break leaves an empty piece
        // after the split, which is skipped; a line that is not JSON becomes an empty object and
        // fails the checks on its contents.
        for (const QByteArray& line : QByteArray::fromStdString(ReadFile(record)).split('\n')) {
            if (!line.isEmpty())
                runs.push_back(QJsonDocument::fromJson(line).object());
        }
        return runs;
    }
};

struct FillCase {
    const char* name;
    const char* version;
    WallpaperLayout layout;
    // The values of fillMode in QML's Image: 0 stretches, 3 tiles and 6 leaves the picture
    // unscaled.
    int fillMode;
    // What the user is told when another layout had to stand in; empty when the requested one was
    // used.
    const char* note;
};

class PlasmaFill : public PlasmaSession, public testing::WithParamInterface<FillCase> {};

TEST_P(PlasmaFill, EveryDesktopGetsTheImageAndFillMode)
{
    StartShell(GetParam().version);
    const std::string picture = sandbox.Write("pics/a.bmp", "x");
    const ApplyResult result = MakePlasmaBackend()->Apply(picture, GetParam().layout);
    ASSERT_TRUE(result.shown) << result.failure;
    EXPECT_EQ(result.note, GetParam().note);

    const auto runs = Runs();
    // One script must do all the work, and runs[0] below needs it to be there.
    ASSERT_EQ(runs.size(), 1u);
    const QJsonArray desktops = runs[0]["desktops"].toArray();
    ASSERT_EQ(desktops.size(), kDesktops);
    for (const auto& desktop : desktops) {
        const QJsonObject d = desktop.toObject();
        EXPECT_EQ(d["plugin"].toString().toStdString(), "org.kde.image");
        const QJsonObject config = d["config"].toObject();
        EXPECT_EQ(config["Wallpaper/org.kde.image/General/Image"].toString().toStdString(), FileUri(picture));
        // A missing key reads as -1. With toInt's usual default of 0 it would pass for the
        // stretched mode.
        EXPECT_EQ(config["Wallpaper/org.kde.image/General/FillMode"].toInt(-1), GetParam().fillMode);
        // Just the image and the fill mode may be written; a third key would change settings the
        // user made.
        EXPECT_EQ(config.size(), 2);
    }
}

// Tiling is there in 6.5.4 and gone from 6.6.0 on. The 7.0.1 row shows that the major number
// counts first: its minor 0 is below 6, yet it has no tiling either. The last row shows that other
// layouts on 6.6.0 bring no note.
INSTANTIATE_TEST_SUITE_P(Plasma, PlasmaFill, testing::Values(
    FillCase{"CentredOnPlasma6", "6.2.0", WallpaperLayout::Centred, 6, ""},
    FillCase{"StretchedOnPlasma6", "6.2.0", WallpaperLayout::Stretched, 0, ""},
    FillCase{"TiledOnPlasma65", "6.5.4", WallpaperLayout::Tiled, 3, ""},
    FillCase{"TiledOnPlasma66IsCentred", "6.6.0", WallpaperLayout::Tiled, 6,
             "Plasma 6.6.0 has no tiled layout; the picture is centred instead"},
    FillCase{"TiledOnPlasma7IsCentred", "7.0.1", WallpaperLayout::Tiled, 6,
             "Plasma 7.0.1 has no tiled layout; the picture is centred instead"},
    FillCase{"StretchedOnPlasma66", "6.6.0", WallpaperLayout::Stretched, 0, ""}
), testing_support::RowName());

TEST_F(PlasmaSession, RefusingShellIsAFailureWithItsMessage)
{
    StartShell("6.2.0", "Widgets are locked");
    const ApplyResult result = MakePlasmaBackend()->Apply(sandbox.Write("a.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "dbus-send failed: Error org.freedesktop.DBus.Error.Failed: Widgets are locked");
}

TEST_F(PlasmaSession, NoShellOnTheBusIsAFailure)
{
    // The bus runs but nothing owns the shell's name on it, so the error comes from the bus
    // itself. Only its start is compared, as the wording after it belongs to the bus.
    const ApplyResult result = MakePlasmaBackend()->Apply(sandbox.Write("a.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure.rfind("dbus-send failed: Error org.freedesktop.DBus.Error.ServiceUnknown", 0), 0u)
        << result.failure;
}

} // namespace
