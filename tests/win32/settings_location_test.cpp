// The settings of a program whose folder refuses the user's new files, as
// Program Files does for a standard user: they go to a copy in the user's
// local application data. The copy is the real per-user one; what it held
// before the test is put back afterwards.
#include "core/settings.h"
#include "support/rights_win32.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using testing_support::NoNewFiles;
using testing_support::ReadFile;
using testing_support::Sandbox;

namespace {

// Gives an empty string when the system names no folder. The buffer has MAX_PATH characters, the
// size SHGetFolderPathA requires.
std::string LocalAppData()
{
    char folder[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return folder;
}

// Creates the parent folders first, since an ofstream makes no folders and the user may have no
// settings folder yet. Binary mode keeps the \r\n in the text as written.
void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(testing_support::PathOf(path).parent_path());
    std::ofstream(testing_support::PathOf(path), std::ios::binary) << text;
}

// Keeps the user's own copy of the settings aside during a test.
class PerUserCopyKept {
public:
    // Reads the user's file before removing it, so a test starts without a copy. An empty kept_
    // means there was no file, which differs from a file with no text.
    PerUserCopyKept() : path_(LocalAppData() + "\\Morvelant\\morvelant.ini")
    {
        if (std::filesystem::exists(testing_support::PathOf(path_)))
            kept_ = ReadFile(path_);
        std::filesystem::remove(testing_support::PathOf(path_));
    }
    // Removes what the test left, then writes the old text back if there was any; a user without a
    // copy ends without one.
    ~PerUserCopyKept()
    {
        std::filesystem::remove(testing_support::PathOf(path_));
        if (kept_)
            WriteText(path_, *kept_);
    }
    PerUserCopyKept(const PerUserCopyKept&) = delete;
    PerUserCopyKept& operator=(const PerUserCopyKept&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::optional<std::string> kept_;
};

struct LocationCase {
    const char* name;
    bool denied;
    bool copyBefore;
};

class SettingsLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocation, SaveGoesWhereTheUserMayAddFiles)
{
    Sandbox sandbox;
    const PerUserCopyKept copy;
    // Written before the denial below, because afterwards the folder takes no new files.
    const std::string beside = sandbox.Write("app/morvelant.ini", "[MainForm]\r\nStatus=1\r\nKatalog=C:\\\r\n");
    if (GetParam().copyBefore)
        WriteText(copy.path(), "[MainForm]\r\nStatus=1\r\nKatalog=D:\\\r\n");
    // Declared after the sandbox and the copy, so it is destroyed first and the denial object is
    // gone when those two clean up.
    std::optional<NoNewFiles> denial;
    if (GetParam().denied) {
        denial.emplace(sandbox / "app");
        ASSERT_TRUE(denial->applied());
    }

    core::SetSettingsFilePath(beside);
    core::OpenSettings();
    const std::string folderBefore = core::ReadSettingString("MainForm", "Katalog", "");
    core::WriteSettingString("MainForm", "Katalog", "E:\\");
    core::CloseSettings();

    const std::string written = GetParam().denied ? copy.path() : beside;
    EXPECT_EQ(folderBefore, GetParam().denied && GetParam().copyBefore ? "D:\\" : "C:\\");
    EXPECT_EQ(ReadFile(written), "[MainForm]\r\nStatus=1\r\nKatalog=E:\\\r\n") << "the rest of the file is kept";
    // A denied save leaves the file beside the program at C:\. A permitted one must not create a
    // per-user copy, so one exists afterwards just when the case put it there.
    if (GetParam().denied)
        EXPECT_EQ(ReadFile(beside), "[MainForm]\r\nStatus=1\r\nKatalog=C:\\\r\n");
    else
        EXPECT_EQ(std::filesystem::exists(testing_support::PathOf(copy.path())), GetParam().copyBefore);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsLocation, testing::Values(
    LocationCase{"WritableFolderKeepsItsOwnFile", false, true},
    LocationCase{"DeniedFolderFirstSaveCopiesTheFileBeside", true, false},
    LocationCase{"DeniedFolderReadsAndWritesTheCopy", true, true}
), [](const auto& info) { return std::string(info.param.name); });

} // namespace
