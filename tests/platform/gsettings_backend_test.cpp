// GNOME, Cinnamon and MATE back ends against gsettings and the desktops' own
// schemas, with GSettings' keyfile backend: no session bus is needed, and
// what gsettings stored is read back with gsettings.
#include "posix/process.h"
#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/desktops/literals.h"
#include "posix/wallpaper/drawing/bmp_picture.h"
#include "support/desktop_session.h"
#include "support/row_names.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace platform::posix;
using testing_support::TwoColourBitmap;
using testing_support::Sandbox;
using testing_support::ScopedEnv;
using testing_support::VirtualDisplay;

namespace {

// Runs gsettings as a child process, which inherits the environment the fixture has set and so
// reads the same keyfile the back end wrote. The result is GVariant text with its quotes: a stored
// centered comes back as 'centered'. A failing run is recorded without ending the test, and
// whatever was printed is returned.
std::string Get(const std::string& schema, const std::string& key)
{
    const ProcessResult result = RunProcess({"gsettings", "get", schema, key});
    EXPECT_TRUE(result.Succeeded()) << result.errors;
    std::string value = result.output;
    // Without this the last character would be the line break, and StringValue would find no
    // closing quote.
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// A string as gsettings prints it (GVariant text: in single quotes, or double
// quotes when it holds a single quote, with backslash escapes).
std::string StringValue(const std::string& printed)
{
    std::string value;
    // The size check comes first: a lone quote would otherwise pass as its own opening and closing
    // quote, and front() needs a non-empty string.
    if (printed.size() < 2 || (printed.front() != '\'' && printed.front() != '"')
        || printed.back() != printed.front()) {
        ADD_FAILURE() << "not a string: " << printed;
        return value;
    }
    // Runs from after the opening quote to before the closing one, so '' gives an empty string.
    for (std::size_t i = 1; i + 1 < printed.size(); ++i) {
        if (printed[i] != '\\') {
            value += printed[i];
            continue;
        }
        // Stepping onto the escaped character consumes it, so the second backslash of a printed
        // a\\b is not taken for the start of another escape; the result is a\b.
        const char escaped = printed[++i];
        switch (escaped) {
        case 'n':
            value += '\n';
            break;
        case 't':
            value += '\t';
            break;
        case 'u':
            value += static_cast<char>(std::stoi(printed.substr(i + 1, 4), nullptr, 16));
            i += 4;
            break;
        // Quotes and backslashes stand for themselves once the escaping backslash is dropped.
        default:
            value += escaped;
        }
    }
    return value;
}

// Gives each test settings of its own. The sandbox has to be declared first: members are built in
// order of declaration and config takes its path from it; they are destroyed in reverse, so the
// folder outlives the variables that point into it.
class KeyfileSession : public testing::Test {
protected:
    Sandbox sandbox;
    // GLib's keyfile backend stores settings in a file below XDG_CONFIG_HOME, which the next
    // member moves into the sandbox; the settings of whoever runs the tests stay untouched.
    ScopedEnv backend{"GSETTINGS_BACKEND", "keyfile"};
    ScopedEnv config{"XDG_CONFIG_HOME", sandbox / "config"};
    // No bus can be reached at this address, so nothing started here connects to the session the
    // tests run in.
    ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    // No screen to draw for: each desktop lays the picture out itself.
    ScopedEnv display{"DISPLAY", std::nullopt};
};

// What differs between the desktops under test. The back end is made through a function because
// each test needs a fresh one.
struct Family {
    const char* name;
    std::function<std::unique_ptr<DesktopBackend>()> make;
    const char* schema;
    const char* pictureKey;
    // True when pictureKey holds a file URI, false when it holds the plain path.
    bool uri;
    // GNOME takes its picture from a second key in its dark style; where there is one, both must
    // name the same file.
    const char* darkKey; // or null
};

// MakeGnomeBackend can also be called with a folder, so a lambda picks the call without arguments;
// the other two convert to std::function directly.
const Family kFamilies[] = {
    {"Gnome", [] { return MakeGnomeBackend(); }, "org.gnome.desktop.background", "picture-uri", true,
     "picture-uri-dark"},
    {"Cinnamon", MakeCinnamonBackend, "org.cinnamon.desktop.background", "picture-uri", true, nullptr},
    {"Mate", MakeMateBackend, "org.mate.background", "picture-filename", false, nullptr},
};

// The word keeps the single quotes gsettings prints, because it is compared with Get's result
// without going through StringValue.
struct LayoutCase {
    WallpaperLayout layout;
    const char* word;
};

const LayoutCase kLayouts[] = {
    {WallpaperLayout::Centred, "'centered'"},
    {WallpaperLayout::Stretched, "'stretched'"},
    {WallpaperLayout::Tiled, "'wallpaper'"},
};

// Combine pairs each family with each layout: three by three makes nine tests.
class GSettingsFamily : public KeyfileSession, public testing::WithParamInterface<std::tuple<Family, LayoutCase>> {};

TEST_P(GSettingsFamily, StoresThePictureAndTheLayout)
{
    const auto& [family, layout] = GetParam();
    // The space, # and % all need escaping in a URI, while the plain path must keep them as they
    // are. With no display nothing has to be drawn, so "x" will do as the file's contents.
    const std::string picture = sandbox.Write("pics/a b#1 100%.bmp", "x");
    const ApplyResult result = family.make()->Apply(picture, layout.layout);
    ASSERT_TRUE(result.shown) << result.failure;
    EXPECT_EQ(Get(family.schema, "picture-options"), layout.word);
    const std::string expected = family.uri ? FileUri(picture) : picture;
    EXPECT_EQ(StringValue(Get(family.schema, family.pictureKey)), expected);
    if (family.darkKey) {
        EXPECT_EQ(StringValue(Get(family.schema, family.darkKey)), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, GSettingsFamily, testing::Combine(testing::ValuesIn(kFamilies), testing::ValuesIn(kLayouts)),
                         [](const auto& info) {
                             // Test names must be unique within the suite, hence both halves. The
                             // std::string is needed because two character pointers cannot be
                             // added.
                             return std::string(std::get<0>(info.param).name) + "_"
                                 + testing_support::LayoutWord(std::get<1>(info.param).layout);
                         });

// A name for the test and a path below the sandbox whose characters mean something to GVariant's
// parser or to a shell-like reader.
struct PathCase {
    const char* name;
    const char* relative;
};

class MatePath : public KeyfileSession, public testing::WithParamInterface<PathCase> {};

// MATE takes a plain path, so the path itself goes through GVariant's text
// parser inside gsettings.
TEST_P(MatePath, ArrivesUnchanged)
{
    const std::string picture = sandbox.Write(GetParam().relative, "x");
    const ApplyResult result = MakeMateBackend()->Apply(picture, WallpaperLayout::Centred);
    ASSERT_TRUE(result.shown) << result.failure;
    // The printed form differs from the path: one with a single quote comes in double quotes, and
    // a line break comes as \n. StringValue undoes both, so the comparison is with the path
    // itself.
    EXPECT_EQ(StringValue(Get("org.mate.background", "picture-filename")), picture);
}

INSTANTIATE_TEST_SUITE_P(Desktops, MatePath, testing::Values(
    PathCase{"SingleQuote", "it's/a.bmp"},
    PathCase{"DoubleQuote", "say \"hi\"/a.bmp"},
    PathCase{"Backslash", "a\\b/c.bmp"},
    PathCase{"LooksLikeGVariant", "['x', 'y']/a.bmp"},
    PathCase{"Utf8", "zażółć/a.bmp"},
    PathCase{"LineBreak", "a\nb/c.bmp"}
), testing_support::RowName());

// The colour at x, y of a BMP file the program drew.
std::uint32_t PixelOf(const std::string& file, int x, int y)
{
    // Pixels are stored blue, green, red, so the bytes 60 40 20 (hex) become 0x204060. A point
    // outside the picture gives 0xFFFFFFFF, which no 24-bit colour equals, so a drawing smaller
    // than the screen fails the comparison.
    BmpPicture picture(file);
    if (x >= picture.width() || y >= picture.height())
        return 0xFFFFFFFF;
    const std::uint8_t* pixel = picture.Row(y) + x * kBgrxBytes;
    return static_cast<std::uint32_t>(pixel[2] << 16 | pixel[1] << 8 | pixel[0]);
}

// GNOME Shell fills around a centred picture with black and tiles from the
// middle: it gets the screen drawn (here an X server's one 64x48 monitor),
// "spanned"; a stretched picture it lays out itself.
TEST_F(KeyfileSession, GnomeGetsTheScreenDrawnForCentredAndTiled)
{
    VirtualDisplay screen(64, 48);
    // Overrides the unset DISPLAY of the fixture for this test, which is what makes the back end
    // draw.
    const ScopedEnv displayName("DISPLAY", screen.name());
    const std::string schema = "org.gnome.desktop.background";
    // The drawn screen must use the desktop's own background colour around the picture, so it is
    // set to something other than black.
    ASSERT_TRUE(RunProcess({"gsettings", "set", schema, "primary-color", "'#204060'"}).Succeeded());
    const std::string picture = sandbox.Write("pics/a.bmp", TwoColourBitmap(16, 12, 0xe03030, 0x3060f0));
    const std::string folder = sandbox / "screens";
    const auto backend = MakeGnomeBackend(folder);

    // Applies a layout, checks what GNOME was told and returns the path of the drawn file. GNOME
    // gets "spanned" for both layouts, since the drawing already covers the whole screen.
    const auto shown = [&](WallpaperLayout layout) {
        const ApplyResult result = backend->Apply(picture, layout);
        EXPECT_TRUE(result.shown) << result.failure;
        EXPECT_EQ(result.note, "");
        EXPECT_EQ(Get(schema, "picture-options"), "'spanned'");
        const std::string uri = StringValue(Get(schema, "picture-uri"));
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix; the rest of the file name is left open.
        EXPECT_EQ(uri.rfind(FileUri(folder + "/screen-"), 0), 0u) << uri;
        // Cutting off the scheme gives a usable path only while the folder's name has nothing that
        // a URI escapes.
        return uri.substr(std::string("file://").size());
    };
    const std::string centred = shown(WallpaperLayout::Centred);
    // Centred, the 16x12 picture starts at (64-16)/2 = 24 and (48-12)/2 = 18 and ends at 39, 29.
    // The points are the screen's corner, the picture's first and last pixels, and the first
    // column to the right of it.
    EXPECT_EQ(PixelOf(centred, 0, 0), 0x204060u);
    EXPECT_EQ(PixelOf(centred, 24, 18), 0xe03030u);
    EXPECT_EQ(PixelOf(centred, 39, 29), 0x3060f0u);
    EXPECT_EQ(PixelOf(centred, 40, 24), 0x204060u);

    const std::string tiled = shown(WallpaperLayout::Tiled);
    // The first file is gone while the second is read below, so successive drawings must have
    // different names.
    EXPECT_FALSE(std::filesystem::exists(centred)) << "kept after GNOME had the next";
    // Tiles start in the top left corner, each with 8 columns of either colour. Pixel 16, 12
    // begins the next tile in both directions, and 63, 47 is the last pixel of the fourth: 63 =
    // 3*16 + 15, 47 = 3*12 + 11.
    EXPECT_EQ(PixelOf(tiled, 0, 0), 0xe03030u);
    EXPECT_EQ(PixelOf(tiled, 8, 0), 0x3060f0u);
    EXPECT_EQ(PixelOf(tiled, 16, 12), 0xe03030u);
    EXPECT_EQ(PixelOf(tiled, 63, 47), 0x3060f0u);

    // Here the key must name the original file again, not a drawing.
    ASSERT_TRUE(backend->Apply(picture, WallpaperLayout::Stretched).shown);
    EXPECT_EQ(Get(schema, "picture-options"), "'stretched'");
    EXPECT_EQ(StringValue(Get(schema, "picture-uri")), FileUri(picture));
}

TEST_F(KeyfileSession, DesktopWithoutTheSchemaIsAFailureNamingIt)
{
    // GLib looks for compiled schemas in both of these places. PATH is left alone, so gsettings
    // itself starts and the failure comes from its run, unlike in the next test.
    ScopedEnv dataDirs("XDG_DATA_DIRS", sandbox / "no-schemas");
    ScopedEnv schemaDir("GSETTINGS_SCHEMA_DIR", std::nullopt);
    const ApplyResult result = MakeGnomeBackend()->Apply(sandbox.Write("a.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure.rfind("gsettings failed: ", 0), 0u) << result.failure;
}

TEST_F(KeyfileSession, MissingGsettingsIsAFailureNamingIt)
{
    // With nothing to find on PATH the program cannot start, and the message must say so instead
    // of reporting a failed run.
    ScopedEnv path("PATH", sandbox / "empty-bin");
    const ApplyResult result = MakeCinnamonBackend()->Apply(sandbox.Write("a.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "gsettings is not installed");
}

} // namespace
