/*
 * Checks the registry emulation through the text file it keeps, in the REGEDIT4 format. The
 * fixture points XDG_CONFIG_HOME into a sandbox, which decides where the file is, so it has to be
 * set before a key is created or opened. Write tests go through a key and compare the whole file;
 * read tests write the file by hand and ask a key for the data. The last tests put files and
 * folders in the way to see that failures are reported.
 */
#include "platform/registry.h"
#include "support/row_names.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using platform::CreateRegistryKey;
using platform::OpenRegistryKey;
using platform::RegistryRoot;
using testing_support::ReadFile;
using testing_support::Sandbox;
using testing_support::ScopedEnv;

namespace {

// Every test keeps its emulated registry in its own sandbox.
class RegistryTest : public testing::Test {
protected:
    std::string RegistryFile() const { return sandbox / "config/morvelant/registry.reg"; }
    // Puts the file in place behind the emulation's back, so a test can begin with contents that
    // the emulation would not write itself.
    void WriteRegistry(const std::string& contents) const { sandbox.Write("config/morvelant/registry.reg", contents); }

    // Must stay declared before config, whose initializer uses it. Members are destroyed in
    // reverse order, so config also goes while the sandbox still exists.
    Sandbox sandbox;
    ScopedEnv config{"XDG_CONFIG_HOME", sandbox / "config"};
};

struct WriteCase {
    const char* name;
    // No file at all is a different start from an empty one, which is why this is optional rather
    // than "".
    std::optional<std::string> before; // nothing: no file yet
    RegistryRoot root;
    const char* subKey;
    const char* value;
    const char* data;
    std::string after;
};

// Joins the fixture with the parameter interface; TestWithParam would bring in a second
// testing::Test base.
class RegistryWrite : public RegistryTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(RegistryWrite, ChangesOnlyWhatItConcerns)
{
    if (GetParam().before)
        WriteRegistry(*GetParam().before);
    // The file has to be in place before this call, which adds the key to it if it is missing.
    const auto key = CreateRegistryKey(GetParam().root, GetParam().subKey);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->SetString(GetParam().value, GetParam().data));
    EXPECT_EQ(ReadFile(RegistryFile()), GetParam().after);
    // Read back through the same key, so escaping on the way out and unescaping on the way in must
    // agree, also for data stored as hex.
    EXPECT_EQ(key->GetString(GetParam().value), GetParam().data);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox / "config/morvelant"), {}), 1)
        << "no temporary file is left behind";
}

// Backslashes at the end of a key's path are dropped, and a key or name already in the file keeps
// its spelling there. A new value goes after the last value of its key, before the blank line. If
// the file ends in a dangling continuation, the new lines go ahead of that entry instead. A
// rewrite ends lines in LF, as the row with carriage returns shows. Data with a line break does
// not fit a quoted string, so "a\nb" becomes the bytes 61,0a,62 and a closing 00.
INSTANTIATE_TEST_SUITE_P(Registry, RegistryWrite, testing::Values(
    WriteCase{"NewFile", std::nullopt, RegistryRoot::CurrentUser, "Control Panel\\Desktop\\", "TileWallpaper", "0",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"TileWallpaper\"=\"0\"\n\n"},
    // Quotes and backslashes, as in a command line, are escaped.
    WriteCase{"BackslashAndQuoteEscaped", std::nullopt, RegistryRoot::LocalMachine,
              "Software\\Morvelant", "Say \"hi\"", "\"c:\\my dir\\m.exe\" /zmien",
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Morvelant]\n"
              "\"Say \\\"hi\\\"\"=\"\\\"c:\\\\my dir\\\\m.exe\\\" /zmien\"\n\n"},
    WriteCase{"KeyAndNameMatchIgnoringCaseAndTrailingBackslash",
              "REGEDIT4\n\n[hkey_current_user\\CONTROL PANEL\\desktop]\n\"TileWallpaper\"=\"1\"\n\n",
              RegistryRoot::CurrentUser, "Control Panel\\Desktop\\\\", "tilewallpaper", "0",
              "REGEDIT4\n\n[hkey_current_user\\CONTROL PANEL\\desktop]\n\"TileWallpaper\"=\"0\"\n\n"},
    WriteCase{"OtherKeysValuesAndLinesKept",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]\n\"N\"=dword:00000001\n\"H\"=hex:01,02,\\\n  03,04\n\n"
              "; a note\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"Wallpaper\"=\"x.bmp\"\n"
              "\"WallpaperStyle\"=\"2\"\n\n[HKEY_CURRENT_USER\\Third]\n@=\"d\"\n",
              RegistryRoot::CurrentUser, "Control Panel\\Desktop", "TileWallpaper", "1",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]\n\"N\"=dword:00000001\n\"H\"=hex:01,02,\\\n  03,04\n\n"
              "; a note\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"Wallpaper\"=\"x.bmp\"\n"
              "\"WallpaperStyle\"=\"2\"\n\"TileWallpaper\"=\"1\"\n\n[HKEY_CURRENT_USER\\Third]\n@=\"d\"\n"},
    WriteCase{"NewKeySetApartByBlankLine", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]\n\"a\"=\"1\"",
              RegistryRoot::CurrentUser, "Control Panel\\Desktop\\", "TileWallpaper", "0",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]\n\"a\"=\"1\"\n\n"
              "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"TileWallpaper\"=\"0\"\n\n"},
    // A continuation the file ends without would take in whatever followed it.
    WriteCase{"NewValueKeptBeforeADanglingContinuation",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"W\"=hex(1):41,\\",
              RegistryRoot::CurrentUser, "Control Panel\\Desktop", "TileWallpaper", "0",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"TileWallpaper\"=\"0\"\n"
              "\"W\"=hex(1):41,\\\n"},
    WriteCase{"NewKeyKeptBeforeADanglingContinuation",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]\n\"W\"=hex(1):41,\\\n",
              RegistryRoot::CurrentUser, "K", "v", "x",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"v\"=\"x\"\n\n[HKEY_CURRENT_USER\\Other]\n\"W\"=hex(1):41,\\\n"},
    WriteCase{"HeaderEndingInTwoCarriageReturnsIsAHeader",
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Other]\r\r\n\"a\"=\"1\"\r\n",
              RegistryRoot::CurrentUser, "Control Panel\\Desktop", "TileWallpaper", "0",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"TileWallpaper\"=\"0\"\n\n"
              "[HKEY_CURRENT_USER\\Other]\n\"a\"=\"1\"\n"},
    WriteCase{"LineBreakStoredAsStringBytes", std::nullopt, RegistryRoot::CurrentUser, "K", "v", "a\nb",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"v\"=hex(1):61,0a,62,00\n\n"},
    WriteCase{"Utf8DataAsIs", std::nullopt, RegistryRoot::CurrentUser, "K", "v", "/home/zażółć/ą.jpg",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"v\"=\"/home/zażółć/ą.jpg\"\n\n"}
), testing_support::RowName());

struct ReadCase {
    const char* name;
    const char* file;
    const char* value;
    // Nothing means that there is no string to give, which is not the same as an empty string.
    std::optional<std::string> expected;
};

class RegistryRead : public RegistryTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(RegistryRead, FindsStringData)
{
    // The row's text follows directly under the header of K, so it holds value lines, unless it
    // opens another key itself.
    WriteRegistry(std::string("REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n") + GetParam().file);
    const auto key = OpenRegistryKey(RegistryRoot::CurrentUser, "K");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetString(GetParam().value), GetParam().expected);
}

// An empty name asks for the default value, written as @. The hex row joins its two lines into
// 61,62,63,00 and gives "abc" without the NUL. A dword and a string without its closing quote both
// read as nothing rather than as text. The last row puts v under key L, so a search that ran past
// the next header would wrongly find it.
INSTANTIATE_TEST_SUITE_P(Registry, RegistryRead, testing::Values(
    ReadCase{"Escapes", "\"v\"=\"a\\\\b \\\"c\\\"\"\n", "v", "a\\b \"c\""},
    ReadCase{"NameIgnoresCase", "\"TileWallpaper\"=\"1\"\n", "TILEWALLPAPER", "1"},
    ReadCase{"DefaultValue", "@=\"d\"\n", "", "d"},
    ReadCase{"CrlfLines", "\"v\"=\"x\"\r\n\"w\"=\"y\"\r\n", "v", "x"},
    ReadCase{"ContinuedHexString", "\"v\"=hex(1):61,62,\\\n  63,00\n", "v", "abc"},
    ReadCase{"DwordIsNoString", "\"v\"=dword:00000001\n", "v", std::nullopt},
    ReadCase{"UnclosedQuoteIsNoValue", "\"v\"=\"x\n", "v", std::nullopt},
    ReadCase{"Missing", "\"w\"=\"x\"\n", "v", std::nullopt},
    ReadCase{"ValueOfNextKeyNotSeen", "\n[HKEY_CURRENT_USER\\L]\n\"v\"=\"x\"\n", "v", std::nullopt}
), testing_support::RowName());

TEST_F(RegistryTest, CreatingAKeyWritesItOpeningDoesNot)
{
    // Opening a missing key must fail without leaving even an empty file behind.
    EXPECT_FALSE(OpenRegistryKey(RegistryRoot::CurrentUser, "Control Panel\\Desktop\\"));
    EXPECT_FALSE(std::filesystem::exists(RegistryFile()));

    // Creating writes the header at once, before any value is set, so that a later open finds the
    // key. The same path under the other root stays unknown.
    ASSERT_TRUE(CreateRegistryKey(RegistryRoot::CurrentUser, "Control Panel\\Desktop\\"));
    EXPECT_EQ(ReadFile(RegistryFile()), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\n");
    EXPECT_TRUE(OpenRegistryKey(RegistryRoot::CurrentUser, "control panel\\desktop"));
    EXPECT_FALSE(OpenRegistryKey(RegistryRoot::LocalMachine, "Control Panel\\Desktop"));
}

TEST_F(RegistryTest, DeleteValueRemovesOnlyItsLines)
{
    // The value a takes two lines because of its continuation; deleting only the first would leave
    // "  00" as a stray line.
    WriteRegistry("REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=hex(1):61,\\\n  00\n\"b\"=\"2\"\n\n");
    const auto key = OpenRegistryKey(RegistryRoot::CurrentUser, "K");
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->DeleteValue("A"));
    EXPECT_EQ(ReadFile(RegistryFile()), "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"b\"=\"2\"\n\n");
    // The value is gone by now, so deleting it again reports false instead of passing as done.
    EXPECT_FALSE(key->DeleteValue("a"));
    EXPECT_TRUE(key->Flush());
}

TEST_F(RegistryTest, FileThatCannotBeWrittenOrReadRefusesKeys)
{
    // A plain file stands where the folder belongs, so neither the folder nor the registry file in
    // it can be made.
    sandbox.Write("config/morvelant", "a file where the folder belongs");
    EXPECT_FALSE(CreateRegistryKey(RegistryRoot::CurrentUser, "K"));

    Sandbox other;
    // A second sandbox is needed because the first has its folder blocked. This setting covers the
    // fixture's for the rest of the test.
    const ScopedEnv otherConfig("XDG_CONFIG_HOME", other / "config");
    // Here the folder is fine, but a directory has the registry file's name; it must be refused
    // and left standing, not replaced.
    std::filesystem::create_directories(other / "config/morvelant/registry.reg");
    EXPECT_FALSE(CreateRegistryKey(RegistryRoot::CurrentUser, "K"));
    EXPECT_TRUE(std::filesystem::is_directory(other / "config/morvelant/registry.reg"));
}

TEST_F(RegistryTest, OpenKeyFailsToWriteWhenTheFileBecomesUnreadable)
{
    const auto key = CreateRegistryKey(RegistryRoot::CurrentUser, "K");
    ASSERT_TRUE(key);
    // The key was made while the file was still good, so the failure has to be noticed by
    // SetString itself and not only on creating or opening.
    std::filesystem::remove(RegistryFile());
    std::filesystem::create_directory(RegistryFile());
    EXPECT_FALSE(key->SetString("v", "1"));
    EXPECT_FALSE(key->GetString("v"));
}

TEST_F(RegistryTest, WithoutXdgConfigHomeTheFileIsUnderHome)
{
    const ScopedEnv home("HOME", sandbox / "home");
    // The fixture has set this variable, so it must be removed for HOME to be used. Both settings
    // are locals and end before the fixture's own.
    const ScopedEnv unset("XDG_CONFIG_HOME", std::nullopt);
    const auto key = CreateRegistryKey(RegistryRoot::CurrentUser, "K");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->SetString("v", "1"));
    EXPECT_TRUE(std::filesystem::is_regular_file(sandbox / "home/.config/morvelant/registry.reg"));
}

} // namespace
