/*
 * Follows wallpaper entries from the settings file into the shared WallpaperList and back. Loading
 * reads numbered keys of section "Tapety" and sorts each entry into the list, a remembered set or
 * nowhere, by what is found on disk; saving writes the list, then the remembered entries, along
 * with the window settings. The fixture sets the path, opens the settings and empties the list
 * before a test body runs. Most tests then write a file, load or save, and compare the list or the
 * file's text with what is expected.
 */
#include "core/error.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/wallpaper_list.h"
#include "platform/profile.h"
#include "support/row_names.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

using namespace core;
using testing_support::AsWritten;
using testing_support::Native;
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
        // The list outlives a single test, so entries from the one before would otherwise be
        // counted here.
        WallpaperList.Reset();
    }
    void TearDown() override { CloseSettings(); }

    std::string Picture(const std::string& name) { return sandbox.Write("pics/" + name, "picture"); }

    static void Fill(const std::vector<std::string>& entries)
    {
        WallpaperList.Reset();
        for (const std::string& entry : entries)
            WallpaperList.Append(entry);
    }

    std::vector<std::string> Load()
    {
        std::vector<std::string> shown;
        LoadWallpaperList([&](const std::string& name) { shown.push_back(name); });
        return shown;
    }

    // Section "Tapety" as a load would read it: keys from "0" to the first gap.
    std::vector<std::string> StoredList()
    {
        std::vector<std::string> stored;
        for (int n = 0;; ++n) {
            // With "" as the default, a missing key and an empty one both end the list.
            std::string value = ReadSettingString("Tapety", std::to_string(n), "");
            if (value.empty())
                return stored;
            stored.push_back(std::move(value));
        }
    }

    Sandbox sandbox;
    std::string path;
};

TEST_F(WallpaperListTest, LoadSkipsMissingPicturesAndStopsAtFirstGap)
{
    const auto a = Picture("a.jpg");
    const auto b = Picture("b.bmp");
    const auto c = Picture("c.jpg");
    // Key 1 names a missing file in an existing folder, key 3 has a style code but no path, and
    // key 4 names a folder: each is skipped and reading goes on. Key 6 is absent, so c under key 7
    // is not reached. Picture a appears twice, as duplicates are kept with their own styles. In
    // the expression `/` binds before `+`, so the sandbox path is joined first.
    sandbox.Write("morvelant.ini", "[Tapety]\n0=1" + a + "\n1=0" + sandbox / "pics/gone.jpg" + "\n2=2" + b
                                       + "\n3=0\n4=0" + sandbox.path().string() + "\n5=0" + a + "\n7=0" + c + "\n");

    EXPECT_EQ(Load(), (std::vector<std::string>{"a.jpg", "b.bmp", "a.jpg"}));
    EXPECT_EQ(WallpaperCount(), 3);
    EXPECT_EQ(WallpaperList.Storage(), (std::vector<std::string>{"1" + a, "2" + b, "0" + a}));
}

TEST_F(WallpaperListTest, LoadOpensTheSettingsItself)
{
    const auto a = Picture("a.jpg");
    sandbox.Write("morvelant.ini", "[Tapety]\n0=1" + a + "\n");
    // Undoes the fixture's OpenSettings; the path stays set, and Load has to manage with that
    // alone.
    CloseSettings();

    EXPECT_EQ(Load(), std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(WallpaperList.Storage(), std::vector<std::string>{"1" + a});
}

TEST_F(WallpaperListTest, SaveWritesListAndWindowSettingsAndKeepsChangeRunState)
{
    const auto a = Picture("a.jpg");
    sandbox.Write("morvelant.ini",
                  "[MainForm]\nNrOstTapety=4\nKiedyOstatnio=15\nKatalog=/old\n[Tapety]\n0=0/x\n1=0/y\n2=0/z\n");
    // Three entries are filled in and the last removed, so the save must write two and also erase
    // the file's old key 2.
    Fill({"1" + a, "0" + a, "stale"});
    WallpaperList.Remove(2);

    // 200 goes to Przezroczystosc, false to Kolejnosc and true to Czestotliwosc. With no folder
    // passed, Katalog keeps "/old"; keys the save does not own keep their place, and new ones go
    // to the end of their section.
    SaveSettings(200, false, true);
    EXPECT_EQ(ReadFile(path), AsWritten("[MainForm]\nNrOstTapety=4\nKiedyOstatnio=15\nKatalog=/old\nStatus=1\n"
                                        "Przezroczystosc=200\nKolejnosc=0\nCzestotliwosc=1\n"
                                        "[Tapety]\n0=1"
                                        + a + "\n1=0" + a + "\n"));

    SaveSettings(150, true, false, "/home/ania");
    EXPECT_EQ(ReadSettingString("MainForm", "Katalog", ""), "/home/ania");
    EXPECT_EQ(ReadSettingInteger("MainForm", "Przezroczystosc", 0), 150);
}

TEST_F(WallpaperListTest, EmptyListErasesSectionButWritesWindowSettings)
{
    sandbox.Write("morvelant.ini", "[Tapety]\n0=0/x\n");
    SaveSettings(255, true, true);
    EXPECT_EQ(ReadFile(path), AsWritten("[MainForm]\nStatus=1\nPrzezroczystosc=255\nKolejnosc=1\nCzestotliwosc=1\n"));
}

TEST_F(WallpaperListTest, TwelveEntriesRoundTripInOrder)
{
    std::vector<std::string> entries;
    // Twelve entries reach the two-digit keys "10" and "11", which would come before "2" if keys
    // were ordered as text.
    for (int i = 0; i < 12; ++i)
        entries.push_back(std::to_string(i % 3) + Picture("p" + std::to_string(i) + ".jpg"));
    Fill(entries);
    SaveSettings(255, true, true);
    EXPECT_EQ(ReadSettingString("Tapety", "11", ""), entries[11]);

    WallpaperList.Reset();
    EXPECT_EQ(Load().size(), 12u);
    EXPECT_EQ(WallpaperList.Storage(), entries);
}

TEST_F(WallpaperListTest, FailedSaveLeavesFileExactlyAsItWas)
{
    const std::string before = "[Tapety]\n0=0/x.jpg\n1=0/y.jpg\n[MainForm]\nStatus=1\n";
    sandbox.Write("morvelant.ini", before);
    // A name with a line break cannot be stored; it fails half-way through the list.
    Fill({"0/a.jpg", "0/b.jpg", "0/bad\nname.jpg", "0/c.jpg"});
    try {
        SaveSettings(200, true, true, "/home");
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + path);
    }
    // The two good entries ahead of the bad one must not show up either: a save takes effect whole
    // or not at all.
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(WallpaperListTest, SaveIntoMissingFolderRaisesAndWritesNothing)
{
    const std::string missing = sandbox / "gone/morvelant.ini";
    SetSettingsFilePath(missing);
    EXPECT_THROW(SaveSettings(255, true, true), Error);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "gone"));
}

// Loaded entries are in the list. Remembered ones are outside it but are written back by a save.
// Dropped ones are in neither, so the next save removes them from the file.
enum class Fate { Loaded, Remembered, Dropped };

struct FateCase {
    const char* name;
    const char* path; // {sandbox} stands for the sandbox folder
    Fate fate;
};

class EntryAtLoad : public WallpaperListTest, public testing::WithParamInterface<FateCase> {};

// Only an entry whose folder is gone may be on a disk that is away; it is kept
// for later, after the list, and out of everything that reads the list.
TEST_P(EntryAtLoad, IsLoadedRememberedOrDropped)
{
    Picture("a.jpg");
    // Stands at key 1, behind the entry under test, to show that loading continues whatever
    // becomes of key 0.
    const std::string kept = "0" + Picture("kept.jpg");
    std::string entry = std::string("2") + GetParam().path;
    if (const auto at = entry.find("{sandbox}"); at != std::string::npos)
        entry.replace(at, 9, sandbox.path().string());
    entry = Native(entry);
    sandbox.Write("morvelant.ini", "[MainForm]\nNrOstTapety=1\n[Tapety]\n0=" + entry + "\n1=" + kept + "\n");

    const auto shown = Load();
    switch (GetParam().fate) {
    case Fate::Loaded:
        EXPECT_EQ(shown, (std::vector<std::string>{"a.jpg", "kept.jpg"}));
        EXPECT_EQ(WallpaperList.Storage(), (std::vector<std::string>{entry, kept}));
        EXPECT_TRUE(WallpaperList.Remembered().empty());
        break;
    case Fate::Remembered:
        EXPECT_EQ(shown, std::vector<std::string>{"kept.jpg"});
        EXPECT_EQ(WallpaperList.Storage(), std::vector<std::string>{kept});
        EXPECT_EQ(WallpaperList.Remembered(), std::vector<std::string>{entry});
        break;
    case Fate::Dropped:
        EXPECT_EQ(shown, std::vector<std::string>{"kept.jpg"});
        EXPECT_EQ(WallpaperList.Storage(), std::vector<std::string>{kept});
        EXPECT_TRUE(WallpaperList.Remembered().empty());
        break;
    }

    SaveSettings(255, true, true);
    // A remembered entry moves behind the list: the file had it at key 0 and kept.jpg at key 1,
    // and after the save they have changed places.
    std::vector<std::string> expected = WallpaperList.Storage();
    if (GetParam().fate == Fate::Remembered)
        expected.push_back(entry);
    EXPECT_EQ(StoredList(), expected);
    EXPECT_EQ(ReadSettingInteger("MainForm", "NrOstTapety", -1), 1);
}

// The folder decides, not the file: "pics" exists, so gone.jpg there counts as deleted, while
// "usb" does not, so its picture may return. A bare "las.jpg" has no folder that could be away.
INSTANTIATE_TEST_SUITE_P(WallpaperList, EntryAtLoad, testing::Values(
    FateCase{"PictureThere", "{sandbox}/pics/a.jpg", Fate::Loaded},
    FateCase{"FolderGone", "{sandbox}/usb/a.jpg", Fate::Remembered},
    FateCase{"FolderAndItsParentGone", "{sandbox}/usb/2024/a.jpg", Fate::Remembered},
    FateCase{"DiskNotThere", "/media/morvelant-no-such-disk/a.jpg", Fate::Remembered},
    FateCase{"FileDeletedFromItsFolder", "{sandbox}/pics/gone.jpg", Fate::Dropped},
    FateCase{"PathNamesAFolder", "{sandbox}/pics", Fate::Dropped},
    FateCase{"EmptyPath", "", Fate::Dropped},
    FateCase{"NoFolderInPath", "las.jpg", Fate::Dropped}
), testing_support::RowName());

TEST_F(WallpaperListTest, EntriesOfAFolderRenamedAwayComeBackWithIt)
{
    const std::string a = "0" + Picture("a.jpg");
    const std::string b = "1" + Picture("b.jpg");
    const std::string u1 = "2" + sandbox.Write("usb/u1.jpg", "picture");
    const std::string u2 = "1" + sandbox.Write("usb/u2.bmp", "picture");
    const std::string deleted = "0" + sandbox / "pics/deleted.jpg";
    sandbox.Write("morvelant.ini",
                  "[Tapety]\n0=" + a + "\n1=" + u1 + "\n2=" + deleted + "\n3=" + b + "\n4=" + u2 + "\n");
    // Stands in for a disk being unplugged: u1 and u2 lose their folder, while deleted.jpg is
    // missing from one that is still there.
    std::filesystem::rename(sandbox / "usb", sandbox / "usb-away");

    EXPECT_EQ(Load(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(WallpaperCount(), 2);
    // The user removes b in the window: a stale copy stays beyond the count.
    WallpaperList.Remove(1);
    SaveSettings(255, true, true);
    EXPECT_EQ(StoredList(), (std::vector<std::string>{a, u1, u2}));
    // The old file had keys up to 4 and three entries remain, so the keys past them must be
    // erased.
    EXPECT_EQ(ReadSettingString("Tapety", "3", "none"), "none");

    std::filesystem::rename(sandbox / "usb-away", sandbox / "usb");
    WallpaperList.Reset();
    EXPECT_EQ(Load(), (std::vector<std::string>{"a.jpg", "u1.jpg", "u2.bmp"}));
    EXPECT_EQ(WallpaperList.Storage(), (std::vector<std::string>{a, u1, u2}));
    EXPECT_TRUE(WallpaperList.Remembered().empty());
}

struct LongPathCase {
    const char* name;
    std::size_t bytes;  // of the picture's full path
    const char* filler; // what its folder names are made of
};

class LongPath : public WallpaperListTest, public testing::WithParamInterface<LongPathCase> {
protected:
    // A picture "p.jpg" whose full path is exactly `bytes` long.
    std::string LongPicture(std::size_t bytes, std::string_view filler)
    {
        constexpr std::string_view kName = "/p.jpg";
        std::string folder = sandbox.path().string();
        // Adds folders until exactly the room for "/p.jpg" is left. From a 100-byte sandbox path
        // to 2100 bytes, that is nine names of 200 and one of 184: 100 + 9 * 201 + 185 + 6 = 2100.
        // Names of at most 200 bytes stay below the usual limit of 255.
        while (folder.size() + kName.size() < bytes) {
            const std::size_t left = bytes - folder.size() - kName.size() - 1; // after this folder's "/"
            std::size_t size = std::min<std::size_t>(left, 200);
            // With 201 bytes left, a name of 200 would leave room for a "/" alone; 199 leaves two
            // bytes, enough for "/a".
            if (left - size == 1) // a last folder of no name cannot be
                --size;
            std::string name;
            // Only whole fillers are added, so a two-byte letter is not split: "aż" is three
            // bytes, and 66 of them make 198, which two plain letters bring to 200.
            while (name.size() + filler.size() <= size)
                name += filler;
            name.append(size - name.size(), 'a');
            folder += "/" + name;
        }
        std::filesystem::create_directories(folder);
        return sandbox.Write(folder.substr(sandbox.path().string().size() + 1) + std::string(kName), "picture");
    }
};

TEST_P(LongPath, IsAddedSavedAndLoadedBackWhole)
{
    if (GetParam().bytes >= platform::kProfileReadSize)
        GTEST_SKIP() << "the system's profile functions read values of up to " << platform::kProfileReadSize - 1
                     << " bytes";
    const std::string picture = LongPicture(GetParam().bytes, GetParam().filler);
    ASSERT_EQ(picture.size(), GetParam().bytes);
    // Counts characters, not bytes, by passing over UTF-8 continuation bytes (10xxxxxx). At 3900
    // bytes, "aż" still gives about 2600.
    ASSERT_GT(std::count_if(picture.begin(), picture.end(), [](char c) { return (c & 0xC0) != 0x80; }), 2047);
    const std::string folder = picture.substr(0, picture.rfind('/'));
    const std::string entry = "1" + picture;

    WallpaperList.Append(entry);
    SaveSettings(255, true, true, folder);
    // Emptied so that the entry compared below can only have come from the file.
    WallpaperList.Reset();
    OpenSettings();
    EXPECT_EQ(Load(), std::vector<std::string>{"p.jpg"});
    EXPECT_EQ(WallpaperList.Storage(), std::vector<std::string>{entry});
    EXPECT_EQ(ReadSettingString("MainForm", "Katalog", ""), folder);
}

// 4095 is the longest path Linux takes in one call, as its limit of 4096 includes the closing
// null.
INSTANTIATE_TEST_SUITE_P(WallpaperList, LongPath, testing::Values(
    LongPathCase{"Over2047Characters", 2100, "a"},
    LongPathCase{"LongestPathTheSystemTakes", 4095, "a"},
    LongPathCase{"PolishLettersOver2047Characters", 3900, "aż"}
), testing_support::RowName());

} // namespace
