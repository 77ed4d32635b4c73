// The service around a desktop's back end: what it hands over, under which
// name, and what it tells the user. The back end here records its calls; the
// real ones are tested against their desktops' tools elsewhere.
#include "platform/desktop_style.h"
#include "posix/reg_file_key.h"
#include "posix/wallpaper/desktops/desktop_service.h"
#include "support/row_names.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

using namespace platform::posix;
using testing_support::ReadFile;
using testing_support::Sandbox;

namespace fs = std::filesystem;

namespace {

// One handover as the back end saw it.
struct Call {
    std::string path;
    WallpaperLayout layout;
    std::string contents; // of the file at the moment it was handed over
};

// Gives the same answer to each call and notes what it was given. The calls go to a vector
// outside, because the service owns the back end and many tests drop the service before they look.
class RecordingBackend final : public DesktopBackend {
public:
    RecordingBackend(std::vector<Call>& calls, ApplyResult result, bool keeps = true)
        : calls_(calls), result_(std::move(result)), keeps_(keeps)
    {
    }
    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        // The file is read now, not at the end of the test: by then its link may be removed or the
        // picture replaced.
        calls_.push_back({path, layout, ReadFile(path)});
        return result_;
    }
    // With false the desktop counts as one that forgets its picture, and ShowLastPictureAgain has
    // to hand it over again.
    bool KeepsWallpaper() const override { return keeps_; }

private:
    std::vector<Call>& calls_;
    ApplyResult result_;
    bool keeps_;
};

// What the services of one test share: the folder of links, the registry file, the recorded calls
// and the messages. The sandbox is declared first because the paths below are built from it.
class Service : public testing::Test {
protected:
    Sandbox sandbox;
    // Most tests put the bitmap in this same folder, so the service has to clear old links without
    // touching the picture beside them.
    std::string links = sandbox / "data/morvelant";
    std::vector<Call> calls;
    std::ostringstream messages;

    std::string registry = sandbox / "config/morvelant/registry.reg";

    // Each call builds a new service over the same folder and registry file, as a later run of the
    // program would. Whatever one service knows of an earlier one it can have only from those
    // files.
    std::unique_ptr<DesktopWallpaperService> Make(ApplyResult result = ApplyResult::Shown(), bool keeps = true)
    {
        return std::make_unique<DesktopWallpaperService>(
            "GNOME", std::make_unique<RecordingBackend>(calls, std::move(result), keeps), links, registry, messages);
    }

    // Lists everything in the folder, so a bitmap written there is counted along with the links.
    std::vector<std::string> Links() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(links))
            names.push_back(entry.path().string());
        return names;
    }
};

TEST_F(Service, HandsOverAFreshLinkWithTheLayoutGiven)
{
    const std::string bitmap = sandbox.Write("data/morvelant/tapeta.bmp", "first");
    const auto service = Make();
    EXPECT_TRUE(service->ShowPicture(bitmap, WallpaperLayout::Stretched));
    // The converted bitmap is replaced whole by the next conversion.
    sandbox.Write("data/morvelant/tapeta.bmp.new", "second");
    // The rename puts another file under the old name. The second handover must therefore link to
    // the new file; keeping the first link would still show "first".
    fs::rename(sandbox / "data/morvelant/tapeta.bmp.new", bitmap);
    service->ShowPicture(bitmap, WallpaperLayout::Tiled);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].path, calls[1].path);
    EXPECT_EQ(calls[0].layout, WallpaperLayout::Stretched);
    EXPECT_EQ(calls[1].layout, WallpaperLayout::Tiled);
    EXPECT_EQ(calls[0].contents, "first");
    EXPECT_EQ(calls[1].contents, "second");
    for (const Call& call : calls) {
        EXPECT_EQ(fs::path(call.path).parent_path(), fs::path(links));
        EXPECT_EQ(fs::path(call.path).extension(), ".bmp");
    }
    // Only the link on show is left beside the bitmap.
    EXPECT_FALSE(fs::exists(calls[0].path));
    // Compares the files themselves and not their names, so this holds only if the remaining link
    // leads to the bitmap as it is now.
    EXPECT_TRUE(fs::equivalent(calls[1].path, bitmap));
    EXPECT_EQ(Links().size(), 2u);
    EXPECT_EQ(messages.str(), "");
}

TEST_F(Service, RefusedPictureKeepsTheLinkOnShowAndSaysWhatFailed)
{
    const std::string bitmap = sandbox.Write("data/morvelant/tapeta.bmp", "first");
    Make()->ShowPicture(bitmap, WallpaperLayout::Centred);
    const std::string shown = calls.back().path;
    // A second service meets the refusal, yet the link made by the first one must survive, as the
    // desktop still shows it. Only the link made for the refused attempt goes.
    EXPECT_FALSE(
        Make(ApplyResult::Failed("gsettings failed: No such schema"))->ShowPicture(bitmap, WallpaperLayout::Centred));
    EXPECT_TRUE(fs::exists(shown));
    EXPECT_FALSE(fs::exists(calls.back().path));
    EXPECT_EQ(messages.str(), "morvelant: wallpaper not changed on GNOME: gsettings failed: No such schema\n");
}

// Refused after part of the desktop took the new link (its first key set, the
// second one refused): the desktop may name either link, so both stay until
// it has taken a newer one.
TEST_F(Service, RefusalAfterTheNewLinkWasNamedKeepsBothLinks)
{
    const std::string bitmap = sandbox.Write("data/morvelant/tapeta.bmp", "first");
    Make()->ShowPicture(bitmap, WallpaperLayout::Centred);
    const std::string shown = calls.back().path;
    EXPECT_FALSE(Make(ApplyResult::FailedAfterNaming("gsettings failed: Key is not writable"))
                     ->ShowPicture(bitmap, WallpaperLayout::Centred));
    const std::string named = calls.back().path;
    EXPECT_TRUE(fs::exists(shown));
    EXPECT_TRUE(fs::exists(named));
    EXPECT_EQ(messages.str(), "morvelant: wallpaper not changed on GNOME: gsettings failed: Key is not writable\n");

    // One success clears both older links, though two other services made them. That leaves two
    // entries.
    Make()->ShowPicture(bitmap, WallpaperLayout::Centred);
    EXPECT_FALSE(fs::exists(shown));
    EXPECT_FALSE(fs::exists(named));
    EXPECT_EQ(Links().size(), 2u) << "the bitmap and the link on show";
}

// A note goes with success: the call returns true, and the message has the desktop's name but not
// the words "wallpaper not changed".
TEST_F(Service, NoteIsToldAndThePictureKept)
{
    const std::string bitmap = sandbox.Write("data/morvelant/tapeta.bmp", "x");
    EXPECT_TRUE(Make(ApplyResult::Shown("Plasma 6.6.0 has no tiled layout; the picture is centred instead"))
                    ->ShowPicture(bitmap, WallpaperLayout::Centred));
    EXPECT_TRUE(fs::exists(calls.back().path));
    EXPECT_EQ(messages.str(), "morvelant: GNOME: Plasma 6.6.0 has no tiled layout; the picture is centred instead\n");
}

TEST_F(Service, PictureOnAnotherFileSystemIsHandedOverAsItIs)
{
    // /proc cannot hold links into the sandbox's file system.
    links = "/proc/self/fdinfo";
    const std::string picture = sandbox.Write("pics/a.bmp", "x");
    // Without a link the picture's own path is used, and this is neither a failure nor worth a
    // message.
    Make()->ShowPicture(picture, WallpaperLayout::Centred);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, picture);
    EXPECT_EQ(messages.str(), "");
}

TEST_F(Service, RelativePathIsMadeAbsolute)
{
    const std::string picture = sandbox.Write("pics/a.bmp", "x");
    const auto previous = fs::current_path();
    // The current folder belongs to the whole process, so it is put back before the first
    // assertion, which could leave the test early. The checks then run from the old folder, where
    // "a.bmp" alone would no longer lead to the picture.
    fs::current_path(sandbox / "pics");
    Make()->ShowPicture("a.bmp", WallpaperLayout::Centred);
    fs::current_path(previous);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path.front(), '/');
    EXPECT_TRUE(fs::equivalent(calls[0].path, picture));
}

// What the program does before it hands over a picture: the desktop style
// values of its layout, in the registry file.
void WriteStyle(const std::string& registry, WallpaperLayout layout)
{
    // The function returns void because gtest's ASSERT macros leave it with a plain return.
    const auto key = CreateRegFileKey(registry, "HKEY_CURRENT_USER\\Control Panel\\Desktop");
    ASSERT_TRUE(key);
    const platform::DesktopStyle style = platform::DesktopStyleOf(layout);
    ASSERT_TRUE(key->SetString("TileWallpaper", style.tileWallpaper));
    ASSERT_TRUE(key->SetString("WallpaperStyle", style.wallpaperStyle));
}

// Gives nothing both when the key is absent and when it has no Wallpaper value.
std::optional<std::string> Recorded(const std::string& registry)
{
    const auto key = OpenRegFileKey(registry, "HKEY_CURRENT_USER\\Control Panel\\Desktop");
    return key ? key->GetString("Wallpaper") : std::nullopt;
}

TEST_F(Service, RecordsThePictureTheDesktopTookAsTheSystemDoes)
{
    const std::string bitmap = sandbox.Write("data/morvelant/tapeta.bmp", "x");
    WriteStyle(registry, WallpaperLayout::Stretched);
    ASSERT_TRUE(Make()->ShowPicture(bitmap, WallpaperLayout::Stretched));
    EXPECT_EQ(Recorded(registry), bitmap) << "the path handed over, not the link";

    const std::string refused = sandbox.Write("pics/b.bmp", "y");
    // The refused picture has another path than the first, so a record made before the desktop's
    // answer would show up in the check below.
    Make(ApplyResult::Failed("gsettings failed"))->ShowPicture(refused, WallpaperLayout::Centred);
    EXPECT_EQ(Recorded(registry), bitmap);
}

class ServiceAtLogOn : public Service, public testing::WithParamInterface<WallpaperLayout> {};

// The next log-on's service, on a desktop that forgot the picture: it is
// handed over again under a fresh name, in the style values' layout, and the
// name it had before goes.
TEST_P(ServiceAtLogOn, ForgettingDesktopIsShownTheLastPictureInItsLayout)
{
    const std::string bitmap = sandbox.Write("data/morvelant/tapeta.bmp", "last");
    WriteStyle(registry, GetParam());
    // ShowPicture records the path and nothing here tells it to write the style values; those were
    // set just before, in the same layout.
    ASSERT_TRUE(Make(ApplyResult::Shown(), false)->ShowPicture(bitmap, GetParam()));
    const std::string before = calls.back().path;

    // This call takes neither a path nor a layout. A new service has to find both in the registry
    // file, which is why the test runs once for each layout.
    EXPECT_TRUE(Make(ApplyResult::Shown(), false)->ShowLastPictureAgain());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[1].path, before);
    EXPECT_EQ(calls[1].layout, GetParam());
    EXPECT_EQ(calls[1].contents, "last");
    EXPECT_FALSE(fs::exists(before));
    EXPECT_EQ(messages.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Service, ServiceAtLogOn,
                         testing::Values(WallpaperLayout::Centred, WallpaperLayout::Stretched, WallpaperLayout::Tiled),
                         [](const auto& info) { return std::string(testing_support::LayoutWord(info.param)); });

// The back end keeps its wallpaper by default, so the second service reports success without a
// handover and the count stays at the one call of ShowPicture.
TEST_F(Service, KeepingDesktopIsNotToldAgain)
{
    const std::string bitmap = sandbox.Write("data/morvelant/tapeta.bmp", "x");
    WriteStyle(registry, WallpaperLayout::Tiled);
    Make()->ShowPicture(bitmap, WallpaperLayout::Tiled);
    EXPECT_TRUE(Make()->ShowLastPictureAgain());
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Service, NothingShownBeforeOrPictureGoneShowsNothingAndSaysNothing)
{
    // Having nothing to show counts as success, so a first log-on stays silent.
    EXPECT_TRUE(Make(ApplyResult::Shown(), false)->ShowLastPictureAgain()) << "no registry file yet";
    const std::string picture = sandbox.Write("pics/a.bmp", "x");
    WriteStyle(registry, WallpaperLayout::Centred);
    Make(ApplyResult::Shown(), false)->ShowPicture(picture, WallpaperLayout::Centred);
    // The record still names the picture, but the file is gone. The one call counted below is that
    // of ShowPicture, not of a second handover.
    fs::remove(picture);
    EXPECT_TRUE(Make(ApplyResult::Shown(), false)->ShowLastPictureAgain());
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(messages.str(), "");
}

TEST_F(Service, ForgettingDesktopThatRefusesTheLastPictureSaysSo)
{
    const std::string picture = sandbox.Write("pics/a.bmp", "x");
    WriteStyle(registry, WallpaperLayout::Centred);
    Make(ApplyResult::Shown(), false)->ShowPicture(picture, WallpaperLayout::Centred);
    // The first service has to succeed, or no picture would be on record and this one would return
    // true with nothing to do. The message is the one a refused ShowPicture gives.
    EXPECT_FALSE(Make(ApplyResult::Failed("swaymsg failed"), false)->ShowLastPictureAgain());
    EXPECT_EQ(messages.str(), "morvelant: wallpaper not changed on GNOME: swaymsg failed\n");
}

struct UnreadableCase {
    const char* name;
    const char* entry; // below the sandbox, or "" for no path at all
    // The system's text for the error, as it stands at the end of the message. The row without a
    // path leaves it empty, because its message is a fixed one.
    const char* reason;
};

class ServiceUnreadable : public testing::TestWithParam<UnreadableCase> {};

TEST_P(ServiceUnreadable, NothingReachesTheDesktopAndOneLineSaysWhy)
{
    Sandbox sandbox;
    // Writing a file inside it makes folder.bmp a folder, despite its extension.
    sandbox.Write("pics/folder.bmp/inside", "x");
    std::vector<Call> calls;
    std::ostringstream messages;
    DesktopWallpaperService service("XFCE", std::make_unique<RecordingBackend>(calls, ApplyResult::Shown()),
                                    sandbox / "links", sandbox / "registry.reg", messages);
    // The empty entry is kept apart, since joining it to the sandbox would give the sandbox's own
    // path instead of no path.
    const std::string path = *GetParam().entry ? sandbox / GetParam().entry : std::string();
    EXPECT_FALSE(service.ShowPicture(path, WallpaperLayout::Centred));
    EXPECT_TRUE(calls.empty());
    const std::string expected = path.empty()
                                     ? std::string("morvelant: wallpaper not changed on XFCE: no picture was given\n")
                                     : "morvelant: wallpaper not changed on XFCE: cannot read \"" + path
                                           + "\": " + GetParam().reason + "\n";
    EXPECT_EQ(messages.str(), expected);
    // The picture is checked before the folder for links is made, so a bad path leaves nothing
    // behind on disk.
    EXPECT_FALSE(fs::exists(sandbox / "links"));
}

INSTANTIATE_TEST_SUITE_P(Service, ServiceUnreadable, testing::Values(
    UnreadableCase{"Missing", "pics/missing.bmp", "No such file or directory"},
    UnreadableCase{"Folder", "pics/folder.bmp", "Is a directory"},
    UnreadableCase{"Empty", "", ""}
), testing_support::RowName());

TEST(ServiceMessages, PathWithLineBreakStaysOnOneLine)
{
    Sandbox sandbox;
    std::vector<Call> calls;
    std::ostringstream messages;
    DesktopWallpaperService service("sway", std::make_unique<RecordingBackend>(calls, ApplyResult::Shown()),
                                    sandbox / "links", sandbox / "registry.reg", messages);
    // No such file exists, so the call fails and has to print the path. Its line break comes out
    // as a question mark, which keeps the message to one line.
    service.ShowPicture(sandbox / "a\nb.bmp", WallpaperLayout::Centred);
    EXPECT_EQ(messages.str(), "morvelant: wallpaper not changed on sway: cannot read \"" + (sandbox / "a?b.bmp")
                                  + "\": No such file or directory\n");
}

// The two names are those DetectDesktop gives along with DesktopFamily::None: that of an
// unsupported desktop, or an empty one when there is no session. The empty name gets its own
// wording instead of a pair of empty quotes.
TEST(ServiceMessages, UnrecognisedDesktopSaysSo)
{
    std::ostringstream deepin;
    EXPECT_FALSE(UnrecognisedDesktopService("Deepin", deepin).ShowPicture("/a.bmp", WallpaperLayout::Centred));
    EXPECT_EQ(deepin.str(), "morvelant: wallpaper not changed: the desktop \"Deepin\" is not supported\n");
    std::ostringstream none;
    EXPECT_FALSE(UnrecognisedDesktopService("", none).ShowPicture("/a.bmp", WallpaperLayout::Centred));
    EXPECT_EQ(none.str(), "morvelant: wallpaper not changed: no desktop session was recognised\n");
}

} // namespace
