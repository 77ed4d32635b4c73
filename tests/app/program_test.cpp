// The built program run as a process of its own, as the autostart entry
// runs it: a change run must do its work and end by itself, and every other
// start must leave the window open without writing anything.
#include "core/jpeg_fixtures.h"
#include "program_sandbox.h"
#include "support/row_names.h"
#include "support/session.h"
#include "support/style_value.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using platform::posix::ChildProcess;
using testing_support::DecodedJpeg;
using testing_support::ErrorsOf;
using testing_support::ProgramSandbox;
using testing_support::TodaysDay;
using testing_support::Replaced;
using testing_support::OutputOf;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::StraceCanTrace;
using testing_support::StyleValue;
using testing_support::Traced;
using testing_support::VirtualDisplay;

namespace fs = std::filesystem;

namespace {

// A change run takes a fraction of a second; a window left open is ended
// after this.
constexpr std::chrono::seconds kRunLimit(30);
constexpr std::chrono::seconds kStaysOpenFor(3);

constexpr const char* kNoDesktopMessage = "morvelant: wallpaper not changed: no desktop session was recognised";

std::uint32_t Field(const std::string& file, std::size_t offset, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(file.at(offset + static_cast<std::size_t>(i)));
    return value;
}

// A bitmap file as the desktop reads it: headers that agree with the file,
// the picture's size, rows bottom first, and every pixel the one libjpeg
// decodes from the picture.
void ExpectBitmapOf(const std::string& bitmap, const DecodedJpeg& picture)
{
    ASSERT_GE(bitmap.size(), 54u);
    EXPECT_EQ(bitmap.substr(0, 2), "BM");
    EXPECT_EQ(Field(bitmap, 2, 4), bitmap.size());
    EXPECT_EQ(Field(bitmap, 14, 4), 40u);
    EXPECT_EQ(Field(bitmap, 18, 4), static_cast<std::uint32_t>(picture.width));
    EXPECT_EQ(Field(bitmap, 22, 4), static_cast<std::uint32_t>(picture.height));
    EXPECT_EQ(Field(bitmap, 26, 2), 1u);
    EXPECT_EQ(Field(bitmap, 30, 4), 0u);
    const std::uint32_t bitsPerPixel = Field(bitmap, 28, 2);
    // Qt's offscreen screen is a true-colour one.
    ASSERT_TRUE(bitsPerPixel == 24 || bitsPerPixel == 32) << bitsPerPixel << " bits per pixel";
    const std::size_t pixelBytes = bitsPerPixel / 8;
    const std::size_t rowBytes = (picture.width * pixelBytes + 3) / 4 * 4;
    const std::size_t offset = Field(bitmap, 10, 4);
    ASSERT_EQ(bitmap.size(), offset + rowBytes * picture.height);

    int wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at = offset + (picture.height - 1 - y) * rowBytes + x * pixelBytes;
            const unsigned char* rgb = picture.Pixel(x, y);
            if (static_cast<unsigned char>(bitmap[at]) != rgb[2] || static_cast<unsigned char>(bitmap[at + 1]) != rgb[1]
                || static_cast<unsigned char>(bitmap[at + 2]) != rgb[0])
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels that differ from libjpeg's decode";
}

class ProgramTest {
protected:
    explicit ProgramTest(const std::optional<std::string>& display = std::nullopt) : program(display)
    {
        jpeg_ = testing_support::MakeJpeg(64, 48);
        program.sandbox.Write("pics/photo.jpg", jpeg_);
        program.sandbox.Write("pics/tiles.bmp", "BM");
        program.sandbox.Write("pics/broken.jpg", "BM, not a JPEG");
    }

    // The settings file, its placeholders {jpeg}, {bmp}, {pics}, {today} and
    // {otherDay} filled in; {otherDay} is never today's day, nor the next.
    void WriteSettings(const std::string& text)
    {
        const int today = TodaysDay();
        std::string filled = Replaced(text, "{jpeg}", program.sandbox / "pics/photo.jpg");
        filled = Replaced(filled, "{bmp}", program.sandbox / "pics/tiles.bmp");
        filled = Replaced(filled, "{pics}", program.sandbox / "pics");
        filled = Replaced(filled, "{today}", std::to_string(today));
        filled = Replaced(filled, "{otherDay}", std::to_string(today <= 15 ? today + 10 : today - 10));
        program.WriteSettings(filled);
    }

    ProgramSandbox program;
    std::string jpeg_;
};

struct EndingCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* settings;
    std::optional<std::string> position; // "NrOstTapety" afterwards
    bool applies;                        // the JPEG, stretched
};

class ChangeRun : public ProgramTest, public testing::TestWithParam<EndingCase> {};

TEST_P(ChangeRun, DoesItsWorkAndEndsByItself)
{
    WriteSettings(GetParam().settings);
    const int dayBefore = TodaysDay();
    ChildProcess run = program.Start(GetParam().arguments);
    ASSERT_TRUE(run) << "cannot start " << program.Program();
    int status = 0;
    ASSERT_TRUE(run.Wait(kRunLimit, status)) << "the change run did not end by itself";
    const std::string errors = ErrorsOf(run);
    ASSERT_TRUE(WIFEXITED(status)) << errors;
    // A picture handed to no desktop is not on show: status 3.
    EXPECT_EQ(WEXITSTATUS(status), GetParam().applies ? 3 : 0) << errors;

    const std::set<std::string> today{std::to_string(dayBefore), std::to_string(TodaysDay())};
    EXPECT_TRUE(today.count(program.Setting("MainForm", "KiedyOstatnio").value_or("none")));
    EXPECT_EQ(program.Setting("MainForm", "NrOstTapety"), GetParam().position);
    EXPECT_FALSE(fs::exists(program.AutostartEntryPath()));

    if (GetParam().applies) {
        EXPECT_EQ(StyleValue("TileWallpaper"), "0");
        EXPECT_EQ(StyleValue("WallpaperStyle"), "2");
        ExpectBitmapOf(ReadFile(program.BitmapPath()), testing_support::DecodeJpeg(jpeg_, JCS_RGB));
        // The converted bitmap went to the null service, not to a desktop.
        EXPECT_NE(errors.find(kNoDesktopMessage), std::string::npos) << errors;
    } else {
        EXPECT_FALSE(fs::exists(program.RegistryPath()));
        EXPECT_FALSE(fs::exists(program.BitmapPath()));
        EXPECT_EQ(errors.find(kNoDesktopMessage), std::string::npos) << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Program, ChangeRun, testing::Values(
    EndingCase{"ListOrderEachStart", {"/zmien"},
               "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=1\n"
               "[Tapety]\n0=2{bmp}\n1=1{jpeg}\n",
               "0", true},
    EndingCase{"NewDaySwitchInCapitals", {"/ZMIEN"},
               "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=1\nKiedyOstatnio={otherDay}\n"
               "[Tapety]\n0=1{jpeg}\n1=2{bmp}\n",
               "1", true},
    EndingCase{"SameDayAppliesNothing", {"/Zmien"},
               "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=1\nKiedyOstatnio={today}\nNrOstTapety=0\n"
               "[Tapety]\n0=1{jpeg}\n1=2{bmp}\n",
               "0", false},
    EndingCase{"RandomOrderSingleEntry", {"/zmien"},
               "[MainForm]\nStatus=1\nKolejnosc=0\nCzestotliwosc=0\n[Tapety]\n0=1{jpeg}\n",
               std::nullopt, true},
    // An LF first line, CRLF after it, as an editor that keeps a file's first
    // line ending leaves it.
    EndingCase{"SettingsWithMixedLineEnds", {"/zmien"},
               "[MainForm]\nStatus=1\r\nKolejnosc=1\r\nCzestotliwosc=0\r\nNrOstTapety=0\r\n"
               "[Tapety]\r\n0=1{jpeg}\r\n1=2{bmp}\r\n",
               "1", true},
    EndingCase{"FurtherArgumentsIgnored", {"/zmien", "/ZMIENX"},
               "[MainForm]\nStatus=1\nCzestotliwosc=0\n[Tapety]\n0=1{jpeg}\n",
               "0", true}
), testing_support::RowName());

struct StayingCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* settings;
};

class InteractiveStart : public ProgramTest, public testing::TestWithParam<StayingCase> {};

TEST_P(InteractiveStart, KeepsTheWindowOpenAndWritesNothing)
{
    WriteSettings(GetParam().settings);
    const std::string settingsBefore = ReadFile(program.SettingsPath());
    ChildProcess run = program.Start(GetParam().arguments);
    ASSERT_TRUE(run) << "cannot start " << program.Program();
    int status = 0;
    EXPECT_FALSE(run.Wait(kStaysOpenFor, status)) << "the program ended by itself: " << ErrorsOf(run);
    run.Kill();

    EXPECT_EQ(ReadFile(program.SettingsPath()), settingsBefore);
    EXPECT_FALSE(fs::exists(program.RegistryPath()));
    EXPECT_FALSE(fs::exists(program.BitmapPath()));
    EXPECT_FALSE(fs::exists(program.AutostartEntryPath()));
}

INSTANTIATE_TEST_SUITE_P(Program, InteractiveStart, testing::Values(
    StayingCase{"WithoutTheSwitch", {},
                "[MainForm]\nStatus=1\nCzestotliwosc=0\nKatalog={pics}\n[Tapety]\n0=1{jpeg}\n"},
    StayingCase{"SwitchWithAnEmptyList", {"/zmien"},
                "[MainForm]\nStatus=1\nCzestotliwosc=0\n"},
    StayingCase{"SwitchWithoutAnyPictureLeft", {"/zmien"},
                "[MainForm]\nStatus=1\nCzestotliwosc=0\n[Tapety]\n0=1{pics}/gone.jpg\n"},
    StayingCase{"SwitchWithStatusZero", {"/zmien"},
                "[MainForm]\nStatus=0\nCzestotliwosc=0\n[Tapety]\n0=1{jpeg}\n"},
    StayingCase{"SwitchAsSecondArgument", {"ZMIEN", "/zmien"},
                "[MainForm]\nStatus=1\nCzestotliwosc=0\n[Tapety]\n0=1{jpeg}\n"},
    // Qt takes its own options out of the command line; the switch test sees
    // it as it was given.
    StayingCase{"QtOptionBeforeTheSwitch", {"-reverse", "/zmien"},
                "[MainForm]\nStatus=1\nCzestotliwosc=0\n[Tapety]\n0=1{jpeg}\n"}
), testing_support::RowName());

struct FontCase {
    const char* name;
    std::vector<std::string> arguments;
    bool fontsOpened;
};

// The font files a run of the program opens, from strace's record of it.
std::set<std::string> FontFilesOpened(const std::string& trace)
{
    std::set<std::string> fonts;
    std::istringstream lines(ReadFile(trace));
    for (std::string line; std::getline(lines, line);) {
        const auto start = line.find("open");
        const auto quote = line.find('"', start);
        const auto end = quote == std::string::npos ? quote : line.find('"', quote + 1);
        if (start == std::string::npos || end == std::string::npos || line.find("= -1 ") != std::string::npos)
            continue;
        const std::string path = line.substr(quote + 1, end - quote - 1);
        for (const char* suffix : {".ttf", ".otf", ".ttc", ".pfb", ".pcf.gz"}) {
            if (path.ends_with(suffix))
                fonts.insert(path);
        }
    }
    return fonts;
}

// A change run's window is shown and ended before it is ever painted, and
// nothing in it lays out text before then: the run opens no font. Loading the
// fonts for one caption took longer than the whole change run's own work. The
// window that stays open, painted, is the trace's own check.
class FontLoading : public ProgramTest, public testing::TestWithParam<FontCase> {};

TEST_P(FontLoading, WaitsForTheFirstPaint)
{
    if (!StraceCanTrace())
        GTEST_SKIP() << "strace cannot trace here";
    // fontconfig's caches brought up to date (in the sandbox where the
    // system's are stale), so that reading them opens no font file.
    ASSERT_TRUE(platform::posix::RunProcess({"fc-cache"}).Succeeded());
    WriteSettings("[MainForm]\nStatus=1\nCzestotliwosc=0\nKatalog={pics}\n[Tapety]\n0=2{bmp}\n1=1{jpeg}\n");
    const std::string trace = program.sandbox / "trace";
    std::vector<std::string> argv{"timeout", "3", program.Program()};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const auto run = platform::posix::RunProcess(Traced(trace, {"-e", "trace=open,openat"}, argv), kRunLimit);
    ASSERT_EQ(run.outcome, platform::posix::ProcessResult::Outcome::Exited) << run.errors;
    // The change run hands the bitmap to no desktop (3); the open window is
    // ended by timeout (124).
    EXPECT_EQ(run.exitCode, GetParam().fontsOpened ? 124 : 3) << run.errors;

    ASSERT_NE(ReadFile(trace).find(program.SettingsPath()), std::string::npos) << "the trace follows the program";
    const std::set<std::string> fonts = FontFilesOpened(trace);
    EXPECT_EQ(!fonts.empty(), GetParam().fontsOpened) << testing::PrintToString(fonts);
}

INSTANTIATE_TEST_SUITE_P(Program, FontLoading, testing::Values(
    FontCase{"ChangeRun", {"/zmien"}, false},
    FontCase{"OpenWindow", {}, true}
), testing_support::RowName());

std::string GnomeBackground(const char* key)
{
    const auto result = platform::posix::RunProcess({"gsettings", "get", "org.gnome.desktop.background", key});
    std::string value = result.output;
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

struct CommandCase {
    const char* name;
    std::optional<std::string> display; // nothing for Qt's offscreen platform
    const char* desktop;                // XDG_CURRENT_DESKTOP, or null
    std::vector<std::string> arguments;
    const char* settings;
    int status;
    const char* errorLine;               // the start of a line on standard error, or null for none of ours
    std::optional<std::string> position; // "NrOstTapety" afterwards
    bool dayRecorded;                    // "KiedyOstatnio" is today's day afterwards
    bool converted;                      // the JPEG became the converted bitmap
};

// Each desktop named here is told through GSettings' keyfile backend, which
// needs no session bus; the others are not recognised.
class ChangeRunCommand : public ProgramTest, public testing::TestWithParam<CommandCase> {
protected:
    ChangeRunCommand() : ProgramTest(GetParam().display) {}

    ScopedEnv desktop{"XDG_CURRENT_DESKTOP",
                      GetParam().desktop ? std::optional<std::string>(GetParam().desktop) : std::nullopt};
    ScopedEnv gsettingsBackend{"GSETTINGS_BACKEND", "keyfile"};
};

TEST_P(ChangeRunCommand, EndsWithAStatusAScriptCanTrust)
{
    WriteSettings(GetParam().settings);
    const std::string settingsBefore = ReadFile(program.SettingsPath());
    const int dayBefore = TodaysDay();
    ChildProcess run = program.Start(GetParam().arguments);
    ASSERT_TRUE(run) << "cannot start " << program.Program();
    int status = 0;
    ASSERT_TRUE(run.Wait(kRunLimit, status)) << "the program did not end by itself";
    const std::string errors = ErrorsOf(run);
    ASSERT_TRUE(WIFEXITED(status)) << "no core dump, whatever happens: " << errors;
    EXPECT_EQ(WEXITSTATUS(status), GetParam().status) << errors;
    if (GetParam().errorLine) {
        EXPECT_NE(errors.find(GetParam().errorLine), std::string::npos) << errors;
    } else {
        EXPECT_EQ(errors.find("morvelant:"), std::string::npos) << errors;
    }

    EXPECT_EQ(program.Setting("MainForm", "NrOstTapety"), GetParam().position);
    const std::set<std::string> today{std::to_string(dayBefore), std::to_string(TodaysDay())};
    EXPECT_EQ(today.count(program.Setting("MainForm", "KiedyOstatnio").value_or("none")) == 1, GetParam().dayRecorded);
    EXPECT_EQ(fs::exists(program.BitmapPath()), GetParam().converted);
    if (GetParam().status == 2) {
        EXPECT_EQ(ReadFile(program.SettingsPath()), settingsBefore) << "a refused start writes nothing";
    }
    if (GetParam().converted) {
        ExpectBitmapOf(ReadFile(program.BitmapPath()), testing_support::DecodeJpeg(jpeg_, JCS_RGB));
    }

    if (GetParam().desktop && std::string(GetParam().desktop) == "GNOME" && GetParam().converted) {
        EXPECT_EQ(GnomeBackground("picture-options"), "'stretched'");
        const std::string uri = GnomeBackground("picture-uri");
        EXPECT_NE(uri.find("file://" + (program.sandbox / "data/morvelant/")), std::string::npos) << uri;
    }
}

constexpr const char* kOneJpegEachStart = "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\n[Tapety]\n0=1{jpeg}\n";
constexpr const char* kNeedsDisplay = "morvelant: the window needs a display";
const std::optional<std::string> kNoDisplay = ProgramSandbox::kNoDisplay;

INSTANTIATE_TEST_SUITE_P(Program, ChangeRunCommand, testing::Values(
    CommandCase{"NoDisplayGsettingsKeyfile", kNoDisplay, "GNOME", {"/zmien"}, kOneJpegEachStart,
                0, nullptr, "0", true, true},
    CommandCase{"NoDisplayNoDesktop", kNoDisplay, nullptr, {"/zmien"}, kOneJpegEachStart,
                3, kNoDesktopMessage, "0", true, true},
    CommandCase{"NoDisplayUnknownDesktop", kNoDisplay, "Deepin", {"/zmien"}, kOneJpegEachStart,
                3, "morvelant: wallpaper not changed: the desktop \"Deepin\" is not supported", "0", true, true},
    CommandCase{"OffscreenUnknownDesktop", std::nullopt, "Deepin", {"/zmien"}, kOneJpegEachStart,
                3, "morvelant: wallpaper not changed: the desktop \"Deepin\" is not supported", "0", true, true},
    CommandCase{"NoDisplaySameDayAppliesNothing", kNoDisplay, "GNOME", {"/zmien"},
                "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=1\nKiedyOstatnio={today}\n"
                "[Tapety]\n0=1{jpeg}\n1=2{bmp}\n",
                0, nullptr, std::nullopt, true, false},
    // The failure leaves what was written before it: the next position, but
    // not the day.
    CommandCase{"NoDisplayBrokenJpeg", kNoDisplay, "GNOME", {"/zmien"},
                "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=0\n"
                "[Tapety]\n0=1{pics}/broken.jpg\n1=2{bmp}\n",
                1, "morvelant: JPEG error #53", "1", false, false},
    CommandCase{"NoDisplayWithoutTheSwitch", kNoDisplay, "GNOME", {}, kOneJpegEachStart,
                2, kNeedsDisplay, std::nullopt, false, false},
    CommandCase{"NoDisplaySwitchWithAnEmptyList", kNoDisplay, "GNOME", {"/zmien"},
                "[MainForm]\nStatus=0\n[Tapety]\n0=1{jpeg}\n",
                2, kNeedsDisplay, std::nullopt, false, false},
    CommandCase{"NoDisplayQtOptionBeforeTheSwitch", kNoDisplay, "GNOME", {"-reverse", "/zmien"}, kOneJpegEachStart,
                2, kNeedsDisplay, std::nullopt, false, false}
), testing_support::RowName());

// The X server of a bare window manager's session, made before the program's
// sandbox that names it.
struct BareX11Server {
    VirtualDisplay display{64, 48};
};

class BareX11 : protected BareX11Server, public ProgramTest, public testing::Test {
protected:
    BareX11() : ProgramTest(display.name()) {}

    // No program to hand the picture to: neither feh nor hsetroot.
    ScopedEnv path{"PATH", program.sandbox / "pics"};
};

TEST_F(BareX11, ChangeRunShowsThePictureOnTheRootWindow)
{
    WriteSettings(kOneJpegEachStart);
    ChildProcess run = program.Start({"/zmien"});
    ASSERT_TRUE(run) << "cannot start " << program.Program();
    int status = 0;
    ASSERT_TRUE(run.Wait(kRunLimit, status)) << "the change run did not end by itself";
    const std::string errors = ErrorsOf(run);
    ASSERT_TRUE(WIFEXITED(status)) << errors;
    EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
    EXPECT_EQ(errors.find("morvelant:"), std::string::npos) << errors;

    const auto root = platform::posix::RunProcess(
        {"/usr/bin/xprop", "-display", display.name(), "-root", "_XROOTPMAP_ID"});
    EXPECT_NE(root.output.find("pixmap id #"), std::string::npos) << root.output;
    // Stretched to a screen of its own size: pixel for pixel libjpeg's decode.
    const auto screen = display.RootWindowRgb();
    const DecodedJpeg picture = testing_support::DecodeJpeg(jpeg_, JCS_RGB);
    ASSERT_EQ(screen.output.size(), static_cast<std::size_t>(picture.width * picture.height * 3)) << screen.errors;
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* rgb = picture.Pixel(x, y);
            const std::size_t at = static_cast<std::size_t>(y * picture.width + x) * 3;
            for (std::size_t c = 0; c < 3; ++c)
                wrong += static_cast<unsigned char>(screen.output[at + c]) != rgb[c];
        }
    }
    EXPECT_EQ(wrong, 0) << "channels on the screen that differ from libjpeg's decode";
}

struct InformationCase {
    const char* name;
    const char* argument;
    const char* output; // the start of standard output
};

class Information : public ProgramTest, public testing::TestWithParam<InformationCase> {
protected:
    Information() : ProgramTest(ProgramSandbox::kNoDisplay) {}
};

TEST_P(Information, IsPrintedWithoutADisplay)
{
    WriteSettings(kOneJpegEachStart);
    const std::string settingsBefore = ReadFile(program.SettingsPath());
    ChildProcess run = program.Start({GetParam().argument}, platform::posix::Stream::Capture);
    ASSERT_TRUE(run) << "cannot start " << program.Program();
    int status = 0;
    ASSERT_TRUE(run.Wait(kRunLimit, status)) << "the program did not end by itself";
    const std::string errors = ErrorsOf(run);
    ASSERT_TRUE(WIFEXITED(status)) << errors;
    EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
    EXPECT_EQ(errors, "");
    const std::string output = OutputOf(run);
    EXPECT_EQ(output.rfind(GetParam().output, 0), 0u) << output;
    EXPECT_EQ(ReadFile(program.SettingsPath()), settingsBefore);
    EXPECT_FALSE(fs::exists(program.RegistryPath()));
}

INSTANTIATE_TEST_SUITE_P(Program, Information, testing::Values(
    InformationCase{"Help", "--help", "Usage: morvelant [/zmien]\n"},
    InformationCase{"ShortHelp", "-h", "Usage: morvelant [/zmien]\n"},
    InformationCase{"Version", "--version", "Morvelant 1.0\n"},
    InformationCase{"ShortVersion", "-V", "Morvelant 1.0\n"}
), testing_support::RowName());

} // namespace
