#include "core/error.h"
#include "core/settings.h"
#include "core/wallpaper_list.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace core;
using testing_support::ReadFile;
using testing_support::Sandbox;

namespace {

class WallpaperListTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = sandbox / "morvelant.ini";
        SetSettingsFilePath(path);
        OpenSettings();
        WallpaperList.clear();
        WallpaperCount = 0;
    }
    void TearDown() override { CloseSettings(); }

    std::string Picture(const std::string& name) { return sandbox.Write("pics/" + name, "picture"); }

    std::vector<std::string> Load()
    {
        std::vector<std::string> shown;
        WallpaperCount = 0;
        LoadWallpaperList([&](const std::string& name) { shown.push_back(name); });
        return shown;
    }

    Sandbox sandbox;
    std::string path;
};

struct DisplayNameCase {
    const char* name;
    const char* entry;
    const char* shown;
};

class DisplayName : public testing::TestWithParam<DisplayNameCase> {};

TEST_P(DisplayName, IsTextAfterLastSeparator)
{
    EXPECT_EQ(WallpaperDisplayName(GetParam().entry), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(WallpaperList, DisplayName, testing::Values(
    DisplayNameCase{"FullPath", "1/home/ania/Obrazy/las.jpg", "las.jpg"},
    DisplayNameCase{"RootFolder", "0/a.jpg", "a.jpg"},
    DisplayNameCase{"NoSeparatorKeepsStyleCode", "0las.jpg", "0las.jpg"},
    DisplayNameCase{"TrailingSeparator", "0/home/", ""}
), [](const auto& info) { return std::string(info.param.name); });

TEST_F(WallpaperListTest, LoadSkipsMissingPicturesAndStopsAtFirstGap)
{
    const auto a = Picture("a.jpg");
    const auto b = Picture("b.bmp");
    const auto c = Picture("c.jpg");
    sandbox.Write("morvelant.ini", "[Tapety]\n0=1" + a + "\n1=0" + sandbox / "pics/gone.jpg" + "\n2=2"
                                       + b + "\n3=0\n4=0" + sandbox.path().string() + "\n5=0" + a
                                       + "\n7=0" + c + "\n");

    EXPECT_EQ(Load(), (std::vector<std::string>{"a.jpg", "b.bmp", "a.jpg"}));
    EXPECT_EQ(WallpaperCount, 3);
    EXPECT_EQ(WallpaperList, (std::vector<std::string>{"1" + a, "2" + b, "0" + a}));
}

TEST_F(WallpaperListTest, SaveWritesListAndWindowSettingsAndKeepsChangeRunState)
{
    const auto a = Picture("a.jpg");
    sandbox.Write("morvelant.ini",
                  "[MainForm]\nNrOstTapety=4\nKiedyOstatnio=15\nKatalog=/old\n[Tapety]\n0=0/x\n1=0/y\n2=0/z\n");
    WallpaperList = {"1" + a, "0" + a, "stale"};
    WallpaperCount = 2;

    SaveSettings(200, false, true);
    EXPECT_EQ(ReadFile(path), "[MainForm]\nNrOstTapety=4\nKiedyOstatnio=15\nKatalog=/old\nStatus=1\n"
                              "Przezroczystosc=200\nKolejnosc=0\nCzestotliwosc=1\n"
                              "[Tapety]\n0=1" + a + "\n1=0" + a + "\n");

    SaveSettings(150, true, false, "/home/ania");
    EXPECT_EQ(ReadSettingString("MainForm", "Katalog", ""), "/home/ania");
    EXPECT_EQ(ReadSettingInteger("MainForm", "Przezroczystosc", 0), 150);
}

TEST_F(WallpaperListTest, EmptyListErasesSectionButWritesWindowSettings)
{
    sandbox.Write("morvelant.ini", "[Tapety]\n0=0/x\n");
    SaveSettings(255, true, true);
    EXPECT_EQ(ReadFile(path), "[MainForm]\nStatus=1\nPrzezroczystosc=255\nKolejnosc=1\nCzestotliwosc=1\n");
}

TEST_F(WallpaperListTest, TwelveEntriesRoundTripInOrder)
{
    std::vector<std::string> entries;
    for (int i = 0; i < 12; ++i)
        entries.push_back(std::to_string(i % 3) + Picture("p" + std::to_string(i) + ".jpg"));
    WallpaperList = entries;
    WallpaperCount = 12;
    SaveSettings(255, true, true);
    EXPECT_EQ(ReadSettingString("Tapety", "11", ""), entries[11]);

    WallpaperList.clear();
    EXPECT_EQ(Load().size(), 12u);
    EXPECT_EQ(WallpaperList, entries);
}

TEST_F(WallpaperListTest, FailedSaveLeavesFileExactlyAsItWas)
{
    const std::string before = "[Tapety]\n0=0/x.jpg\n1=0/y.jpg\n[MainForm]\nStatus=1\n";
    sandbox.Write("morvelant.ini", before);
    // A name with a line break cannot be stored; it fails half-way through the list.
    WallpaperList = {"0/a.jpg", "0/b.jpg", "0/bad\nname.jpg", "0/c.jpg"};
    WallpaperCount = 4;
    try {
        SaveSettings(200, true, true, "/home");
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + path);
    }
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(WallpaperListTest, SaveIntoMissingFolderRaisesAndWritesNothing)
{
    const std::string missing = sandbox / "gone/morvelant.ini";
    SetSettingsFilePath(missing);
    EXPECT_THROW(SaveSettings(255, true, true), Error);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "gone"));
}

} // namespace
