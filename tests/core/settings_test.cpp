/*
 * Pins down how setting text becomes integers and booleans, how the settings file is read and
 * written, and how its path is derived from the program's. The integer and path tables call their
 * functions directly, with no file involved. The other tests run on a fixture that points the
 * settings at a sandbox file and opens them before the body starts, so the current path and the
 * open settings are state that the calls share.
 */
#include "core/error.h"
#include "core/settings.h"
#include "support/row_names.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <climits>

using namespace core;
using testing_support::AsWritten;
using testing_support::Native;
using testing_support::ReadFile;
using testing_support::Sandbox;

namespace {

// An empty `expected` means the text is refused as a whole, not converted as far as it goes.
struct IntegerCase {
    const char* name;
    const char* text;
    std::optional<std::int32_t> expected;
};

class SettingInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(SettingInteger, ConvertsByTheStoredRule)
{
    EXPECT_EQ(ParseSettingInteger(GetParam().text), GetParam().expected);
}

// A sign comes first, then an optional hex prefix, then digits: "-$10" is -16. Hex digits form a
// 32-bit pattern, so "$FFFFFFFF" is -1, and only leading zeros may take them past eight. Decimal
// text must fit the signed range. A blank is accepted in front but not behind; a tab in front is
// refused.
INSTANTIATE_TEST_SUITE_P(Settings, SettingInteger, testing::Values(
    IntegerCase{"Decimal", "150", 150},
    IntegerCase{"LeadingBlank", " 42", 42},
    IntegerCase{"Negative", "-5", -5},
    IntegerCase{"Plus", "+7", 7},
    IntegerCase{"LeadingZeros", "007", 7},
    IntegerCase{"DollarHex", "$96", 150},
    IntegerCase{"ZeroXHex", "0x96", 150},
    IntegerCase{"ZeroCapitalXHex", "0X96", 150},
    IntegerCase{"XHex", "x1f", 31},
    IntegerCase{"CapitalXHex", "XFF", 255},
    IntegerCase{"EightFsArePattern", "$FFFFFFFF", -1},
    IntegerCase{"SignedHex", "-$10", -16},
    IntegerCase{"HexLeadingZerosNotSignificant", "$000000001", 1},
    IntegerCase{"NineHexDigits", "$123456789", std::nullopt},
    IntegerCase{"Largest", "2147483647", INT_MAX},
    IntegerCase{"Smallest", "-2147483648", INT_MIN},
    IntegerCase{"TooLarge", "2147483648", std::nullopt},
    IntegerCase{"TooSmall", "-2147483649", std::nullopt},
    IntegerCase{"TrailingText", "42abc", std::nullopt},
    IntegerCase{"TrailingBlank", "42 ", std::nullopt},
    IntegerCase{"Empty", "", std::nullopt},
    IntegerCase{"SignOnly", "-", std::nullopt},
    IntegerCase{"PrefixOnly", "0x", std::nullopt},
    IntegerCase{"TwoSigns", "--1", std::nullopt},
    IntegerCase{"BadHexDigit", "$G", std::nullopt},
    IntegerCase{"Tab", "\t5", std::nullopt}
), testing_support::RowName());

class SettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        // The path is set first so that OpenSettings works on the sandbox. No file is there yet; a
        // test that needs one writes it afterwards.
        path = sandbox / "morvelant.ini";
        SetSettingsFilePath(path);
        OpenSettings();
    }
    void TearDown() override { CloseSettings(); }

    Sandbox sandbox;
    std::string path;
};

// The two boolean columns differ only where the default is used: "yes" gives true and false, while
// "2" gives true twice.
struct TypedReadCase {
    const char* name;
    const char* stored;     // null: no such key
    std::int32_t asInteger; // read with default 255
    bool asBoolTrue;        // read with default true
    bool asBoolFalse;       // read with default false
};

class SettingsTypedRead : public SettingsFile, public testing::WithParamInterface<TypedReadCase> {};

TEST_P(SettingsTypedRead, GivesValueOrDefault)
{
    // Written after SetUp opened the settings, so the reads have to see a file that appeared
    // since.
    if (GetParam().stored)
        sandbox.Write("morvelant.ini", std::string("[MainForm]\nK=") + GetParam().stored + "\n");
    EXPECT_EQ(ReadSettingInteger("MainForm", "K", 255), GetParam().asInteger);
    EXPECT_EQ(ReadSettingBool("MainForm", "K", true), GetParam().asBoolTrue);
    EXPECT_EQ(ReadSettingBool("MainForm", "K", false), GetParam().asBoolFalse);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsTypedRead, testing::Values(
    TypedReadCase{"Missing", nullptr, 255, true, false},
    TypedReadCase{"Zero", "0", 0, false, false},
    TypedReadCase{"Two", "2", 2, true, true},
    TypedReadCase{"Hex", "0x96", 150, true, true},
    TypedReadCase{"Text", "yes", 255, true, false},
    TypedReadCase{"Empty", "", 255, true, false}
), testing_support::RowName());

TEST_F(SettingsFile, MissingFileReadsDefaultsAndFirstWriteCreatesIt)
{
    EXPECT_EQ(ReadSettingString("MainForm", "Katalog", "def"), "def");
    WriteSettingInteger("MainForm", "KiedyOstatnio", -12);
    WriteSettingString("MainForm", "Katalog", "/home/ania/Obrazy");
    // Keys stand in the order of the writes, under one section header that the first write adds.
    EXPECT_EQ(ReadFile(path), AsWritten("[MainForm]\nKiedyOstatnio=-12\nKatalog=/home/ania/Obrazy\n"));
}

TEST_F(SettingsFile, WriteFailureNamesTheFile)
{
    // Nothing creates the folder "gone". OpenSettings stands outside the try, so it must not
    // raise; the error has to come from the write.
    const std::string missing = sandbox / "gone/morvelant.ini";
    SetSettingsFilePath(missing);
    OpenSettings();
    try {
        WriteSettingInteger("MainForm", "Status", 1);
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + missing);
    }
}

struct PathCase {
    const char* name;
    const char* executable;
    const char* settings;
};

class SettingsPath : public testing::TestWithParam<PathCase> {};

TEST_P(SettingsPath, ReplacesTheExtensionOfTheName)
{
    EXPECT_EQ(SettingsPathFor(Native(GetParam().executable)), Native(GetParam().settings));
}

// Only a dot after the last separator starts an extension: cutting at the last dot of the whole
// path would turn "/opt/v1.0/morvelant" into "/opt/v1.ini".
INSTANTIATE_TEST_SUITE_P(Settings, SettingsPath, testing::Values(
    PathCase{"NoExtension", "/opt/bin/morvelant", "/opt/bin/morvelant.ini"},
    PathCase{"Extension", "/opt/bin/app.exe", "/opt/bin/app.ini"},
    PathCase{"DotInFolderOnly", "/opt/v1.0/morvelant", "/opt/v1.0/morvelant.ini"},
    PathCase{"LastDotCounts", "/opt/a.b.c", "/opt/a.b.ini"}
), testing_support::RowName());

} // namespace
