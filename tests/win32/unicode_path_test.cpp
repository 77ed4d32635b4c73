// Names beyond ASCII: the program passes UTF-8 everywhere, and the manifest
// makes UTF-8 the code page of the system's "A" calls.
#include "core/jpeg_fixtures.h"
#include "core/picture/picture_file.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/wallpaper_list.h"
#include "picture/jpeg_bitmap.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/profile.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

using testing_support::ReadFile;
using testing_support::Sandbox;

namespace {

const char kName[] = "zażółć gęślą";

TEST(UnicodePaths, ProgramRunsInTheUtf8CodePage)
{
    // Checks the precondition of the other tests: with another code page the "A" calls would read
    // the UTF-8 names as different characters.
    EXPECT_EQ(GetACP(), CP_UTF8);
}

TEST(UnicodePaths, FilesAndFoldersAreFoundByTheirNames)
{
    Sandbox sandbox;
    // The same name serves as folder and as file, so both parts of the path are tested.
    const auto picture = sandbox.Write(std::string(kName) + "/" + kName + ".jpg", testing_support::MakeJpeg(8, 8));
    EXPECT_TRUE(platform::IsRegularFile(picture));
    EXPECT_TRUE(platform::IsDirectory(sandbox / kName));
    EXPECT_TRUE(core::OpenPictureFile(picture));

    const std::string bitmap = sandbox / (std::string(kName) + ".bmp");
    core::ConvertJpegToBitmap(picture, bitmap, 24);
    // At 24 bits a row of 8 pixels takes 24 bytes, a multiple of four that needs no padding: 54 +
    // 24 * 8 = 246.
    EXPECT_EQ(ReadFile(bitmap).size(), 54u + 24 * 8);
}

// The browsers list folders with such names and show the files in them.
TEST(UnicodePaths, FolderListingNamesEntriesInUtf8)
{
    Sandbox sandbox;
    sandbox.Write(std::string(kName) + "/" + kName + ".jpg", "picture");
    // Writing a file one level deeper creates a subfolder of the same name, which gives the
    // listing a folder beside the file.
    sandbox.Write(std::string(kName) + "/" + kName + "/inside.txt", "");
    // Starts at a value other than 0, so the check below passes only if the call itself reports
    // success.
    int error = -1;
    auto entries = platform::ListFolder(sandbox / kName, error);
    EXPECT_EQ(error, 0);
    // Sorted because a listing promises no order. The folder's name is a prefix of the file's, so
    // the folder comes first.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, kName);
    EXPECT_EQ(entries[0].kind, platform::FolderEntry::Kind::Folder);
    EXPECT_EQ(entries[1].name, std::string(kName) + ".jpg");
    EXPECT_EQ(entries[1].kind, platform::FolderEntry::Kind::File);
}

// The settings file holds UTF-8, as the POSIX build writes and reads it.
TEST(UnicodePaths, SettingsFileOfAnyNameHoldsUtf8)
{
    Sandbox sandbox;
    const std::string path = sandbox / (std::string(kName) + ".ini");
    const std::string value = "0C:\\Obrazy\\" + std::string(kName) + ".jpg";
    ASSERT_TRUE(platform::WriteIniString("Tapety", "0", value.c_str(), path));
    // Reads the raw bytes, since reading back through the same functions would also succeed if
    // both used another encoding.
    EXPECT_EQ(ReadFile(path), "[Tapety]\r\n0=" + value + "\r\n");
    EXPECT_EQ(platform::ReadIniString("Tapety", "0", "", platform::kProfileReadSize, path), value);
}

TEST(UnicodePaths, ListKeepsEntriesWithSuchNames)
{
    Sandbox sandbox;
    const std::string entry = "0" + sandbox.Write(std::string(kName) + ".jpg", "picture");
    const std::string settings = sandbox / "morvelant.ini";
    sandbox.Write("morvelant.ini", "[Tapety]\r\n0=" + entry + "\r\n");
    core::SetSettingsFilePath(settings);
    core::OpenSettings();
    // The list is global to the program; emptying it keeps entries loaded elsewhere out of the
    // comparison below.
    core::WallpaperList.Reset();
    std::vector<std::string> shown;
    core::LoadWallpaperList([&](const std::string& name) { shown.push_back(name); });
    core::CloseSettings();
    // The callback gets the bare file name for display, while the list keeps the entire entry with
    // its style digit and full path.
    EXPECT_EQ(shown, std::vector<std::string>{std::string(kName) + ".jpg"});
    EXPECT_EQ(core::WallpaperList.Storage(), std::vector<std::string>{entry});
}

} // namespace
