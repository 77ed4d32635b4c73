/*
 * Drives PerformChangeRun with a settings file written to a sandbox and a desktop that records
 * what it is shown, then reads the settings back. Run writes the ini text, opens it and loads the
 * global WallpaperList before the call; Stored opens the file again to see what the run left. The
 * ChangeCase rows go through a willing and a refusing desktop, and derived fixtures add random
 * order and a picture that fails to convert. A separate table checks IsChangeSwitch.
 */
#include "core/change_run.h"
#include "core/error.h"
#include "core/set_wallpaper.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/wallpaper_list.h"
#include "support/recording_wallpaper_service.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace core;
using platform::WallpaperLayout;
using testing_support::kShownAgain;
using testing_support::RecordingWallpaperService;
using testing_support::Sandbox;
using testing_support::ScopedEnv;
using testing_support::ShownWallpaper;

namespace {

// Passed in as the current day, so rows storing 16 describe a second run on the same day and those
// storing 15 a run on a new one.
constexpr int kToday = 16;

// Entry i has style code i % 3, so that each entry has a layout of its own.
const WallpaperLayout kLayouts[] = {WallpaperLayout::Centred, WallpaperLayout::Stretched, WallpaperLayout::Tiled};

struct ChangeCase {
    const char* name;
    int entries;
    const char* stored; // lines of [MainForm] before the run
    bool listOrder;
    bool eachNewDay;
    int applied;                     // entry handed to the desktop, -1 for none: the last one is shown again
    std::optional<std::string> next; // "NrOstTapety" afterwards, nothing when absent
};

class ChangeRun : public testing::TestWithParam<ChangeCase> {
protected:
    void SetUp() override
    {
        // The settings path and the list are process-wide, so both are set up again before each
        // test; entries of an earlier row could otherwise still be there.
        SetSettingsFilePath(sandbox / "morvelant.ini");
        WallpaperList.Reset();
        for (int i = 0; i < GetParam().entries; ++i)
            pictures.push_back(sandbox.Write("pics/" + std::to_string(i) + ".bmp", "BM"));
    }

    // Relies on SetUp having written the pictures. It may run several times in one test, as each
    // call writes the settings file anew.
    bool Run(const std::string& mainForm, platform::WallpaperService* desktop = nullptr)
    {
        std::string settings = "[MainForm]\n" + mainForm + "[Tapety]\n";
        // Entry 2 becomes the line "2=2" followed by its path: the index, then the style code 2 %
        // 3, then the picture.
        for (std::size_t i = 0; i < pictures.size(); ++i)
            settings += std::to_string(i) + "=" + std::to_string(i % 3) + pictures[i] + "\n";
        sandbox.Write("morvelant.ini", settings);
        OpenSettings();
        LoadWallpaperList([](const std::string&) {});
        return PerformChangeRun(GetParam().listOrder, GetParam().eachNewDay, kToday,
                                Desktop{desktop ? *desktop : service, 32});
    }

    // Gives a missing key as nullopt by asking for a default that no row stores, so an absent key
    // and an empty value stay apart.
    std::optional<std::string> Stored(const char* key)
    {
        OpenSettings();
        std::string value = ReadSettingString("MainForm", key, "<absent>");
        CloseSettings();
        return value == "<absent>" ? std::nullopt : std::optional(value);
    }

    // Declaration order matters: config and service are built from sandbox and calls, which must
    // exist first.
    Sandbox sandbox;
    ScopedEnv config{"XDG_CONFIG_HOME", sandbox / "config"};
    std::vector<std::string> pictures;
    std::shared_ptr<std::vector<ShownWallpaper>> calls = std::make_shared<std::vector<ShownWallpaper>>();
    RecordingWallpaperService service{calls};
};

TEST_P(ChangeRun, PicksAppliesAndRecords)
{
    EXPECT_TRUE(Run(GetParam().stored)) << "the desktop took the picture, or none was due";
    const int applied = GetParam().applied;
    const auto expected = applied < 0 ? std::vector<ShownWallpaper>{kShownAgain}
                                      : std::vector<ShownWallpaper>{{pictures[applied], kLayouts[applied % 3]}};
    EXPECT_EQ(*calls, expected);
    EXPECT_EQ(Stored("NrOstTapety"), GetParam().next);
    EXPECT_EQ(Stored("KiedyOstatnio"), std::to_string(kToday)) << "today is recorded in both modes";
    EXPECT_FALSE(SettingsIni.has_value()) << "the run closes the settings";
}

// In list order the stored position is the entry to show now, and the one after it is stored: of 3
// entries, 2 is shown and 0 stored. A missing, negative or too large position shows entry 0. With
// eachNewDay set, an equal or absent day shows no new picture and leaves the position alone, yet
// today is recorded. Random order leaves the position untouched, even when it is not a number.
INSTANTIATE_TEST_SUITE_P(ChangeRun, ChangeRun, testing::Values(
    ChangeCase{"ListOrderLastEntryWrapsToFirst", 3, "NrOstTapety=2\n", true, false, 2, "0"},
    ChangeCase{"ListOrderMovesOn", 3, "NrOstTapety=1\n", true, false, 1, "2"},
    ChangeCase{"ListOrderSingleEntry", 1, "NrOstTapety=0\n", true, false, 0, "0"},
    ChangeCase{"ListOrderWithoutPosition", 3, "", true, false, 0, "1"},
    ChangeCase{"ListOrderWithoutPositionSingleEntry", 1, "", true, false, 0, "0"},
    ChangeCase{"NegativePositionStartsOver", 3, "NrOstTapety=-4\n", true, false, 0, "1"},
    ChangeCase{"PositionBeyondShortenedListStartsOver", 3, "NrOstTapety=7\n", true, false, 0, "1"},
    ChangeCase{"NewDayApplies", 3, "NrOstTapety=1\nKiedyOstatnio=15\n", true, true, 1, "2"},
    ChangeCase{"SameDayAppliesNothingAndKeepsPosition", 3, "NrOstTapety=1\nKiedyOstatnio=16\n", true, true, -1, "1"},
    ChangeCase{"FirstRunEverWaitsForAnotherDay", 3, "", true, true, -1, std::nullopt},
    ChangeCase{"EachStartAppliesOnTheSameDay", 3, "NrOstTapety=1\nKiedyOstatnio=16\n", true, false, 1, "2"},
    ChangeCase{"RandomSingleEntry", 1, "NrOstTapety=keep\n", false, false, 0, "keep"},
    ChangeCase{"RandomSameDayAppliesNothing", 2, "KiedyOstatnio=16\n", false, true, -1, std::nullopt}
), testing_support::RowName());

// A desktop that refuses the picture, or the last one again: the run still
// records its day and position, and reports that the picture is not on show.
TEST_P(ChangeRun, ReportsADesktopThatWasNotTold)
{
    RecordingWallpaperService refusing(calls, true);
    EXPECT_FALSE(Run(GetParam().stored, &refusing));
    EXPECT_EQ(Stored("NrOstTapety"), GetParam().next);
    EXPECT_EQ(Stored("KiedyOstatnio"), std::to_string(kToday));
}

class RandomChangeRun : public ChangeRun {};

TEST_P(RandomChangeRun, PicksEveryEntrySometimesAndNeverTouchesThePosition)
{
    std::set<std::string> picked;
    // If the three entries are equally likely, 60 rounds miss one of them with a chance below one
    // in ten billion.
    for (int run = 0; run < 60; ++run) {
        WallpaperList.Reset();
        Run("NrOstTapety=keep\n");
        picked.insert(calls->back().path);
    }
    EXPECT_EQ(picked.size(), pictures.size());
    EXPECT_EQ(Stored("NrOstTapety"), "keep");
}

INSTANTIATE_TEST_SUITE_P(ChangeRun, RandomChangeRun, testing::Values(
    ChangeCase{"ThreeEntries", 3, "", false, false, 0, std::nullopt}
), testing_support::RowName());

class FailingChangeRun : public ChangeRun {};

TEST_P(FailingChangeRun, StopsAtTheFailingStep)
{
    // The first picture is a broken JPEG.
    pictures[0] = sandbox.Write("pics/broken.jpg", "not a picture");
    // The position moves from 0 to 1 before the picture is converted, and the day is stored after
    // it, so the exception leaves 1 and 3. Two entries are needed for this: with one, the next
    // position would be 0 again.
    EXPECT_THROW(Run("NrOstTapety=0\nKiedyOstatnio=3\n"), Error);
    // Comes before the Stored calls, which close the settings themselves.
    EXPECT_TRUE(SettingsIni.has_value()) << "the settings stay open";
    EXPECT_EQ(Stored("NrOstTapety"), "1") << "the position written before the failure stays";
    EXPECT_EQ(Stored("KiedyOstatnio"), "3");
    EXPECT_TRUE(calls->empty());
}

INSTANTIATE_TEST_SUITE_P(ChangeRun, FailingChangeRun, testing::Values(
    ChangeCase{"BrokenJpeg", 2, "", true, false, 0, std::nullopt}
), testing_support::RowName());

struct SwitchCase {
    const char* name;
    const char* argument;
    bool selects;
};

class ChangeSwitchSpelling : public testing::TestWithParam<SwitchCase> {};

TEST_P(ChangeSwitchSpelling, ComparesLettersWithoutCase)
{
    EXPECT_EQ(IsChangeSwitch(GetParam().argument), GetParam().selects);
}

// The whole argument has to match, slash included; "/ZMIENX" shows that a matching start is not
// enough.
INSTANTIATE_TEST_SUITE_P(ChangeRun, ChangeSwitchSpelling, testing::Values(
    SwitchCase{"Lower", "/zmien", true},
    SwitchCase{"Upper", "/ZMIEN", true},
    SwitchCase{"Mixed", "/Zmien", true},
    SwitchCase{"Longer", "/ZMIENX", false},
    SwitchCase{"NoSlash", "ZMIEN", false},
    SwitchCase{"Empty", "", false},
    SwitchCase{"OtherSlash", "\\zmien", false}
), testing_support::RowName());

} // namespace
