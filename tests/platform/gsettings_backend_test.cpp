// GNOME, Cinnamon and MATE back ends against gsettings and the desktops' own
// schemas, with GSettings' keyfile backend: no session bus is needed, and
// what gsettings stored is read back with gsettings.
#include "posix/process.h"
#include "posix/wallpaper/backend.h"
#include "posix/wallpaper/literals.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace platform::posix;
using testing_support::Sandbox;
using testing_support::ScopedEnv;

namespace {

std::string Get(const std::string& schema, const std::string& key)
{
    const ProcessResult result = RunProcess({"gsettings", "get", schema, key});
    EXPECT_TRUE(result.Succeeded()) << result.errors;
    std::string value = result.output;
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// A string as gsettings prints it (GVariant text: in single quotes, or double
// quotes when it holds a single quote, with backslash escapes).
std::string StringValue(const std::string& printed)
{
    std::string value;
    if (printed.size() < 2 || (printed.front() != '\'' && printed.front() != '"') || printed.back() != printed.front()) {
        ADD_FAILURE() << "not a string: " << printed;
        return value;
    }
    for (std::size_t i = 1; i + 1 < printed.size(); ++i) {
        if (printed[i] != '\\') {
            value += printed[i];
            continue;
        }
        const char escaped = printed[++i];
        switch (escaped) {
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'u': value += static_cast<char>(std::stoi(printed.substr(i + 1, 4), nullptr, 16)); i += 4; break;
        default: value += escaped;
        }
    }
    return value;
}

class KeyfileSession : public testing::Test {
protected:
    Sandbox sandbox;
    ScopedEnv backend{"GSETTINGS_BACKEND", "keyfile"};
    ScopedEnv config{"XDG_CONFIG_HOME", sandbox / "config"};
    ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
};

struct Family {
    const char* name;
    std::function<std::unique_ptr<DesktopBackend>()> make;
    const char* schema;
    const char* pictureKey;
    bool uri;
    const char* darkKey; // or null
};

const Family kFamilies[] = {
    {"Gnome", [] { return MakeGnomeBackend(); }, "org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark"},
    {"Cinnamon", MakeCinnamonBackend, "org.cinnamon.desktop.background", "picture-uri", true, nullptr},
    {"Mate", MakeMateBackend, "org.mate.background", "picture-filename", false, nullptr},
};

struct LayoutCase {
    WallpaperLayout layout;
    const char* word;
};

const LayoutCase kLayouts[] = {
    {WallpaperLayout::Centred, "'centered'"},
    {WallpaperLayout::Stretched, "'stretched'"},
    {WallpaperLayout::Tiled, "'wallpaper'"},
};

class GSettingsFamily : public KeyfileSession, public testing::WithParamInterface<std::tuple<Family, LayoutCase>> {};

TEST_P(GSettingsFamily, StoresThePictureAndTheLayout)
{
    const auto& [family, layout] = GetParam();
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
                             return std::string(std::get<0>(info.param).name) + "_"
                                 + LayoutName(std::get<1>(info.param).layout);
                         });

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
    EXPECT_EQ(StringValue(Get("org.mate.background", "picture-filename")), picture);
}

INSTANTIATE_TEST_SUITE_P(Desktops, MatePath, testing::Values(
    PathCase{"SingleQuote", "it's/a.bmp"},
    PathCase{"DoubleQuote", "say \"hi\"/a.bmp"},
    PathCase{"Backslash", "a\\b/c.bmp"},
    PathCase{"LooksLikeGVariant", "['x', 'y']/a.bmp"},
    PathCase{"Utf8", "zażółć/a.bmp"},
    PathCase{"LineBreak", "a\nb/c.bmp"}
), [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyfileSession, DesktopWithoutTheSchemaIsAFailureNamingIt)
{
    ScopedEnv dataDirs("XDG_DATA_DIRS", sandbox / "no-schemas");
    ScopedEnv schemaDir("GSETTINGS_SCHEMA_DIR", std::nullopt);
    const ApplyResult result = MakeGnomeBackend()->Apply(sandbox.Write("a.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure.rfind("gsettings failed: ", 0), 0u) << result.failure;
}

TEST_F(KeyfileSession, MissingGsettingsIsAFailureNamingIt)
{
    ScopedEnv path("PATH", sandbox / "empty-bin");
    const ApplyResult result = MakeCinnamonBackend()->Apply(sandbox.Write("a.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "gsettings is not installed");
}

} // namespace
