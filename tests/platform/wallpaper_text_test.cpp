// How paths are written into the text that desktops' tools parse: each
// literal is read back by the real parser (Qt's JavaScript engine, which
// Plasma's scripting runs on; glibc's wordexp, which sway hands the path to;
// GLib's GVariant text parser through gsettings in the GNOME tests).
#include "posix/wallpaper/desktops/colour.h"
#include "posix/wallpaper/desktops/literals.h"
#include "posix/wallpaper/desktops/sway_backend.h"
#include "support/percent_decode.h"
#include "support/row_names.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QString>

#include <gtest/gtest.h>

#include <wordexp.h>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace platform::posix;
using testing_support::PercentDecode;

namespace {

// QJSEngine wants an application object to exist.
class QtApplication : public testing::Environment {
public:
    // Made here and not in the constructor: the environment object is built before main starts,
    // while SetUp runs once, just before the first test.
    void SetUp() override { application_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    // QCoreApplication takes argc by reference and keeps using it and argv while it lives, so both
    // are members, declared before application_ so that they outlive it.
    int argc_ = 1;
    char name_[16] = "platform_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};

// The initialiser registers the environment before main runs the tests, and GoogleTest takes
// ownership of the object. The pointer itself is not read.
[[maybe_unused]] testing::Environment* const kQtApplication = testing::AddGlobalTestEnvironment(new QtApplication);

struct PathCase {
    const char* name;
    std::string path;
};

// Each path is absolute, which the URI test relies on. LineSeparators holds U+2028 and U+2029 in
// UTF-8, which older JavaScript counted as line ends. Its string is split because the b or c that
// follows would otherwise be read as another digit of the hex escape.
const PathCase kAwkwardPaths[] = {
    {"Plain", "/home/ania/Obrazy/las.bmp"},
    {"Spaces", "/home/ania/My Pictures/a  b.bmp"},
    {"DoubleQuotes", "/tmp/My \"Best\" pics/a.bmp"},
    {"SingleQuote", "/tmp/it's/a.bmp"},
    {"Backslashes", "/tmp/a\\b\\\\c/\\\"x.bmp"},
    {"Dollar", "/tmp/$HOME/${PATH}/$(id)/a.bmp"},
    {"Backtick", "/tmp/`id`/a.bmp"},
    {"Percent", "/tmp/100%/%41%%.bmp"},
    {"HashAndQuery", "/tmp/a#b?c=d&e/x.bmp"},
    {"Globs", "/tmp/*/?/[ab]/x.bmp"},
    {"Tilde", "/tmp/~root/ ~/x.bmp"},
    {"ShellOperators", "/tmp/a;b|c&d<e>f(g)h{i}/x.bmp"},
    {"CommandSeparators", "/tmp/a, b; output * bg/x.bmp"},
    {"ScriptBreakout", "/tmp/\"); desktops()[0].remove(); (\"/x.bmp"},
    {"Utf8", "/home/zażółć/gęślą jaźń/ł.bmp"},
    {"LineSeparators",
     "/tmp/a\xE2\x80\xA8"
     "b\xE2\x80\xA9"
     "c.bmp"},
};

class AwkwardPath : public testing::TestWithParam<PathCase> {};

TEST_P(AwkwardPath, FileUriHoldsOnlySafeCharactersAndDecodesToThePath)
{
    const std::string uri = FileUri(GetParam().path);
    ASSERT_EQ(uri.rfind("file:///", 0), 0u);
    const std::string rest = uri.substr(7);
    // The percent sign is allowed because it starts an escape. One left unescaped is caught by the
    // decoding below: the %41 in the Percent row would come back as A.
    EXPECT_EQ(rest.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/%"),
              std::string::npos)
        << uri;
    EXPECT_EQ(PercentDecode(rest), GetParam().path);
}

TEST_P(AwkwardPath, JavaScriptLiteralEvaluatesToTheText)
{
    QJSEngine engine;
    const std::string literal = JsStringLiteral(GetParam().path);
    const QJSValue value = engine.evaluate(QString::fromStdString(literal));
    ASSERT_FALSE(value.isError()) << literal;
    // Checked apart from the text, since toString would turn a number or an object into a string
    // too.
    ASSERT_TRUE(value.isString()) << literal;
    EXPECT_EQ(value.toString().toStdString(), GetParam().path);
}

TEST_P(AwkwardPath, JavaScriptLiteralCannotEndItsStatement)
{
    // Inside a larger script the literal is one expression: anything that
    // escaped it would leave the assignment unbalanced or run code.
    QJSEngine engine;
    // Both desktops() and the remove() of what it returns add to hits, so a single call made from
    // within the path shows. The last expression is the value of the script: the image at index 0,
    // the count at index 1.
    const std::string script =
        "var hits = 0; function desktops() { ++hits; return [{remove: function() { ++hits; }}]; }"
        "var image = "
        + JsStringLiteral(GetParam().path) + "; [image, hits]";
    const QJSValue value = engine.evaluate(QString::fromStdString(script));
    ASSERT_FALSE(value.isError()) << script;
    EXPECT_EQ(value.property(0).toString().toStdString(), GetParam().path);
    EXPECT_EQ(value.property(1).toInt(), 0);
}

TEST_P(AwkwardPath, SwayWordIsExpandedByWordexpToExactlyThePath)
{
    const auto quoted = SwayQuotedPath(GetParam().path);
    ASSERT_TRUE(quoted);
    // Two characters at least, so that the opening and closing quotes are two different ones and
    // substr below gets a length that has not wrapped round.
    ASSERT_GE(quoted->size(), 2u);
    ASSERT_EQ(quoted->front(), '"');
    ASSERT_EQ(quoted->back(), '"');
    // sway keeps a quoted word whole, takes its outer quotes off and gives
    // the rest to wordexp; commands are refused so that any that slipped
    // through would fail the test rather than run.
    const std::string word = quoted->substr(1, quoted->size() - 2);
    wordexp_t expanded{};
    // WRDE_UNDEF makes an undefined variable an error instead of an empty string, so an unescaped
    // $ cannot pass by vanishing.
    ASSERT_EQ(wordexp(word.c_str(), &expanded, WRDE_NOCMD | WRDE_UNDEF), 0) << word;
    // One word means that no blank split the path and no pattern matched several files.
    ASSERT_EQ(expanded.we_wordc, 1u) << word;
    EXPECT_EQ(expanded.we_wordv[0], GetParam().path);
    // The words belong to expanded, so they are released only after the comparison.
    wordfree(&expanded);
}

// Each row runs through all the AwkwardPath tests, so a path added to the table has to hold for
// the URI, the JavaScript and the sway forms alike.
INSTANTIATE_TEST_SUITE_P(Literals, AwkwardPath, testing::ValuesIn(kAwkwardPaths),
                         testing_support::RowName());

struct LiteralCase {
    const char* name;
    std::string text;
    std::string expected;
};

class GVariantLiteral : public testing::TestWithParam<LiteralCase> {};

TEST_P(GVariantLiteral, QuotesAndEscapes)
{
    EXPECT_EQ(GVariantStringLiteral(GetParam().text), GetParam().expected);
}

// The expected texts are escaped once more for C++: the SingleQuote row stands for 'it\'s'. Double
// quotes stay bare because the literal is enclosed in single ones.
INSTANTIATE_TEST_SUITE_P(Literals, GVariantLiteral, testing::Values(
    LiteralCase{"Plain", "file:///a/b.bmp", "'file:///a/b.bmp'"},
    LiteralCase{"SingleQuote", "it's", "'it\\'s'"},
    LiteralCase{"Backslash", "a\\b", "'a\\\\b'"},
    LiteralCase{"DoubleQuoteAsIs", "\"x\"", "'\"x\"'"},
    LiteralCase{"LineBreak", "a\nb", "'a\\u000ab'"},
    LiteralCase{"Empty", "", "''"}
), testing_support::RowName());

TEST(SwayCommand, NamesEveryOutputThePathAndTheMode)
{
    // The space is escaped although the word is quoted, since the quotes are gone by the time
    // wordexp sees it. Colours are padded to six digits, so 0 becomes #000000.
    EXPECT_EQ(SwayBackgroundCommand("/a b/c.bmp", WallpaperLayout::Centred, 0x204060),
              "output * bg \"/a\\ b/c.bmp\" center #204060");
    EXPECT_EQ(SwayBackgroundCommand("/c.bmp", WallpaperLayout::Stretched, 0), "output * bg \"/c.bmp\" stretch #000000");
    EXPECT_EQ(SwayBackgroundCommand("/c.bmp", WallpaperLayout::Tiled, 0xffffff), "output * bg \"/c.bmp\" tile #ffffff");
}

TEST(SwayCommand, RefusesPathsWithControlCharacters)
{
    // The result is empty: a path with a line break or a tab gives no command at all, not an
    // altered one.
    EXPECT_FALSE(SwayBackgroundCommand("/a\nb.bmp", WallpaperLayout::Centred, 0));
    EXPECT_FALSE(SwayBackgroundCommand("/a\tb.bmp", WallpaperLayout::Centred, 0));
}

struct ColourCase {
    const char* name;
    const char* text;
    std::optional<std::uint32_t> colour;
};

class DesktopColour : public testing::TestWithParam<ColourCase> {};

TEST_P(DesktopColour, ReadsAsTheDesktopsWriteIt)
{
    EXPECT_EQ(ParseColour(GetParam().text), GetParam().colour);
}

// Three digits are doubled one by one, so fa0 gives ffaa00. Twelve digits are four to a channel
// and come down to two: d6d6, d3d3 and dede give d6, d3 and de.
INSTANTIATE_TEST_SUITE_P(Platform, DesktopColour, testing::Values(
    ColourCase{"SixDigits", "#204060", 0x204060},
    ColourCase{"UpperCase", "#A0B0C0", 0xa0b0c0},
    ColourCase{"ThreeDigits", "#fa0", 0xffaa00},
    ColourCase{"TwelveDigitsOfLxde", "#d6d6d3d3dede", 0xd6d3de},
    ColourCase{"NoHash", "204060", std::nullopt},
    ColourCase{"FiveDigits", "#20406", std::nullopt},
    ColourCase{"NotHex", "#20406g", std::nullopt},
    ColourCase{"Named", "black", std::nullopt}
), testing_support::RowName());

struct SwayConfigCase {
    const char* name;
    const char* config;
    std::optional<std::uint32_t> colour;
};

class SwayConfig : public testing::TestWithParam<SwayConfigCase> {};

TEST_P(SwayConfig, GivesTheBackgroundColour)
{
    EXPECT_EQ(SwayConfiguredColour(GetParam().config), GetParam().colour);
}

// A line for all outputs wins over one for a named output even when it comes later:
// EveryOutputsLineFirst gives 222222, not the 111111 above it. A named output's colour counts only
// without such a line.
INSTANTIATE_TEST_SUITE_P(Sway, SwayConfig, testing::Values(
    SwayConfigCase{"SolidColour", "output * bg #204060 solid_color\n", 0x204060},
    SwayConfigCase{"PictureFillColour", "output * bg /usr/share/a.png fill #102030\n", 0x102030},
    SwayConfigCase{"LongForm", "output * background #abcdef solid_color\n", 0xabcdef},
    SwayConfigCase{"EveryOutputsLineFirst",
                   "output HDMI-A-1 bg #111111 solid_color\noutput * bg #222222 solid_color\n", 0x222222},
    SwayConfigCase{"OneOutputsWhenNoOther", "set $x 1\noutput eDP-1 bg #333333 solid_color\n", 0x333333},
    SwayConfigCase{"PictureWithoutColour", "output * bg /usr/share/a.png fill\n", std::nullopt},
    SwayConfigCase{"OtherOutputSetting", "output * resolution 640x480 position 0 0\n", std::nullopt},
    SwayConfigCase{"None", "", std::nullopt}
), testing_support::RowName());

} // namespace
