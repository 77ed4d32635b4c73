/*
 * Checks how a wallpaper entry is taken apart and built. An entry is one string, a style character
 * followed directly by the picture's path, as in "1/a.jpg". The tables read the name to show, the
 * layout, the selector's item and the path out of it; the last test goes the other way, from a
 * path to an entry whose style is then changed.
 */
#include "core/wallpaper_entry.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace core;
using platform::WallpaperLayout;
using testing_support::Native;

namespace {

struct DisplayNameCase {
    const char* name;
    const char* entry;
    const char* shown;
};

class DisplayName : public testing::TestWithParam<DisplayNameCase> {};

TEST_P(DisplayName, IsTextAfterLastSeparator)
{
    EXPECT_EQ(WallpaperDisplayName(Native(GetParam().entry)), GetParam().shown);
}

// The style code disappears only because it stands before the last separator; with no separator
// nothing is cut, so "0las.jpg" keeps its 0.
INSTANTIATE_TEST_SUITE_P(WallpaperEntry, DisplayName, testing::Values(
    DisplayNameCase{"FullPath", "1/home/ania/Obrazy/las.jpg", "las.jpg"},
    DisplayNameCase{"RootFolder", "0/a.jpg", "a.jpg"},
    DisplayNameCase{"NoSeparatorKeepsStyleCode", "0las.jpg", "0las.jpg"},
    DisplayNameCase{"TrailingSeparator", "0/home/", ""}
), [](const auto& info) { return std::string(info.param.name); });

struct StyleCodeCase {
    const char* name;
    const char* entry;
    WallpaperLayout layout; // what the desktop is told
    int item;               // what the alignment selector shows
};

class StyleCode : public testing::TestWithParam<StyleCodeCase> {};

TEST_P(StyleCode, NamesTheLayoutAndTheSelectorsItem)
{
    EXPECT_EQ(WallpaperEntryLayout(GetParam().entry), GetParam().layout);
    EXPECT_EQ(WallpaperEntryStyleIndex(GetParam().entry), GetParam().item);
    // The path is whatever follows the first character, valid style or not; for the entry "1" it
    // is empty.
    EXPECT_EQ(WallpaperEntryPath(GetParam().entry), std::string(GetParam().entry).substr(1));
}

// Layout and item part ways outside 0 to 2: "7" tiles but still reports item 7, while "x" tiles
// and reports item 0.
INSTANTIATE_TEST_SUITE_P(WallpaperEntry, StyleCode, testing::Values(
    StyleCodeCase{"Centred", "0/a.jpg", WallpaperLayout::Centred, 0},
    StyleCodeCase{"Stretched", "1/a.jpg", WallpaperLayout::Stretched, 1},
    StyleCodeCase{"Tiled", "2/a.jpg", WallpaperLayout::Tiled, 2},
    StyleCodeCase{"DigitPastTheItemsTiles", "7/a.jpg", WallpaperLayout::Tiled, 7},
    StyleCodeCase{"NoDigitTilesButSelectsTheFirstItem", "x/a.jpg", WallpaperLayout::Tiled, 0},
    StyleCodeCase{"StyleCodeOnly", "1", WallpaperLayout::Stretched, 1}
), [](const auto& info) { return std::string(info.param.name); });

TEST(WallpaperEntry, StartsCentredAndTakesTheSelectorsItemAsItsStyleCode)
{
    std::string entry = NewWallpaperEntry("/home/ania/2024/las.jpg");
    EXPECT_EQ(entry, "0/home/ania/2024/las.jpg");
    // Only the first character may change; the digits of "2024" in the path stay.
    SetWallpaperEntryStyle(entry, 2);
    EXPECT_EQ(entry, "2/home/ania/2024/las.jpg");
}

} // namespace
