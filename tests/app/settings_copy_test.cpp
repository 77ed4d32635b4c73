// The built program installed where its user may not write, as a package or
// a system-wide install puts it: its settings then live in a per-user copy,
// and a program in a folder its user may write keeps its own file.
#include "core/jpeg_fixtures.h"
#include "program_sandbox.h"
#include "support/row_names.h"
#include "support/style_value.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

using platform::posix::ChildProcess;
using testing_support::ErrorsOf;
using testing_support::ProgramSandbox;
using testing_support::TodaysDay;
using testing_support::Replaced;
using testing_support::ReadFile;
using testing_support::StyleValue;
using testing_support::kNobody;
using testing_support::kNogroup;

namespace fs = std::filesystem;

namespace {

// Upper bound for one change run. A run still going after it fails the test instead of hanging the
// suite.
constexpr std::chrono::seconds kRunLimit(30);

// The position NrOstTapety=1 differs from the 0 in kCopy, so the entry applied next shows which of
// the two files the program read. {bmp} and {jpeg} are filled in by Filled, since the sandbox path
// is known only at run time.
constexpr const char* kShipped =
    "; shipped with the program\n"
    "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=1\n"
    "[Tapety]\n0=2{bmp}\n1=1{jpeg}\n";
constexpr const char* kCopy =
    "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=0\n"
    "[Tapety]\n0=2{bmp}\n1=1{jpeg}\n";

// One row: what exists before the change run, and what the style values and both settings files
// must be after it. Texts may hold the placeholders that Filled replaces.
struct CopyCase {
    const char* name;
    bool folderWritable;
    const char* copyBefore;    // null: no per-user copy
    const char* tileWallpaper; // the applied entry's style values
    const char* wallpaperStyle;
    const char* besideAfter; // null: as shipped
    const char* copyAfter;   // null: as before
};

// Builds an installed program with its settings file beside it and, if the row asks for one, a
// per-user copy. The files are written in SetUp, before StartChangeRun takes away write access to
// the folder.
class SettingsCopy : public testing::TestWithParam<CopyCase> {
protected:
    void SetUp() override
    {
        program.sandbox.Write("pics/photo.jpg", testing_support::MakeJpeg(16, 16));
        program.sandbox.Write("pics/tiles.bmp", "BM");
        for (const char* folder : {"home", "config", "data", "cache"})
            fs::create_directories(program.sandbox / folder);
        WriteFilled(program.SettingsPath(), kShipped);
        if (GetParam().copyBefore)
            WriteFilled(CopyPath(), GetParam().copyBefore);
    }

    std::string CopyPath() const { return program.sandbox / "config/morvelant/morvelant.ini"; }

    // Replaces the placeholders with sandbox paths and the day number. Text without {today} comes
    // out the same for any day.
    std::string Filled(const std::string& text, int today) const
    {
        std::string filled = Replaced(text, "{jpeg}", program.sandbox / "pics/photo.jpg");
        filled = Replaced(filled, "{bmp}", program.sandbox / "pics/tiles.bmp");
        return Replaced(filled, "{today}", std::to_string(today));
    }

    // The sandbox's Write is given a path relative to its root, so the absolute path is converted
    // first. The day is passed as 0 because neither kShipped nor kCopy contains {today}.
    void WriteFilled(const std::string& path, const char* text) const
    {
        program.sandbox.Write(fs::relative(path, program.sandbox.path()).string(), Filled(text, 0));
    }

    // Expects `path` to hold `text` as filled in on the day the run began or
    // ended.
    void ExpectFile(const std::string& path, const char* text, int dayBefore) const
    {
        // A run that crosses midnight may store either day, so both texts are accepted. Without
        // {today}, or on a single day, they are equal and the set holds one. The file must match
        // as a whole, so a lost comment line or a changed order of keys fails too.
        const std::string actual = ReadFile(path);
        const std::set<std::string> expected{Filled(text, dayBefore), Filled(text, TodaysDay())};
        EXPECT_TRUE(expected.count(actual)) << path << " holds:\n" << actual << "expected:\n" << *expected.begin();
    }

    // Starts a change run as a user the program's folder may deny writing.
    ChildProcess StartChangeRun(bool folderWritable)
    {
        const fs::path folder = program.sandbox.path() / "app";
        testing_support::DenyWriting(program.sandbox,
                                     folderWritable ? std::vector<fs::path>{} : std::vector<fs::path>{folder});
        // Root is not stopped by permission bits, so a test run as root drops to an unprivileged
        // user and group through setpriv, with supplementary groups cleared so that none of them
        // gives access back. Any other user starts the program directly.
        if (!testing_support::RunsAsRoot())
            return program.Start({"/zmien"});
        return ChildProcess::Start({"setpriv", "--reuid=" + std::to_string(kNobody),
                                    "--regid=" + std::to_string(kNogroup), "--clear-groups", "--", program.Program(),
                                    "/zmien"},
                                   platform::posix::Stream::Discard, platform::posix::Stream::Capture);
    }

    ProgramSandbox program;
};

TEST_P(SettingsCopy, ChangeRunReadsAndWritesWhereTheUserMay)
{
    // Read before the program starts. Taken later, it could miss the day the run stored if
    // midnight passed in between.
    const int dayBefore = TodaysDay();
    ChildProcess run = StartChangeRun(GetParam().folderWritable);
    ASSERT_TRUE(run) << "cannot start the program: " << std::strerror(run.StartError());
    int status = 0;
    ASSERT_TRUE(run.Wait(kRunLimit, status)) << "the change run did not end by itself";
    const std::string errors = ErrorsOf(run);
    // False when a signal killed the program, so a crash is reported here with its error output,
    // before the files are compared.
    ASSERT_TRUE(WIFEXITED(status)) << errors;

    EXPECT_EQ(StyleValue("TileWallpaper"), GetParam().tileWallpaper) << errors;
    EXPECT_EQ(StyleValue("WallpaperStyle"), GetParam().wallpaperStyle) << errors;
    // A null besideAfter means the shipped text must still be there byte for byte, which shows
    // that a run using the per-user copy left the program's own file alone.
    ExpectFile(program.SettingsPath(), GetParam().besideAfter ? GetParam().besideAfter : kShipped, dayBefore);
    // The copy's expected text is copyAfter if given, else copyBefore, meaning unchanged. With
    // neither, no copy may have been made.
    if (GetParam().copyAfter || GetParam().copyBefore)
        ExpectFile(CopyPath(), GetParam().copyAfter ? GetParam().copyAfter : GetParam().copyBefore, dayBefore);
    else
        EXPECT_FALSE(fs::exists(CopyPath()));
}

// With two entries the position moves on by one and wraps. The first row starts from the shipped
// 1, goes to 0 and applies "2{bmp}", giving TileWallpaper 0 and WallpaperStyle 2. The second
// starts from the copy's 0, goes to 1 and applies "1{jpeg}", giving 1 and 0. The third has a copy
// too, but must end like the first, with the new position stored beside the program and the copy
// untouched.
INSTANTIATE_TEST_SUITE_P(Program, SettingsCopy, testing::Values(
    // The copy starts as the file beside the program, comment and all.
    CopyCase{"FolderDeniesWritingFirstRunMakesTheCopy", false, nullptr, "0", "2", nullptr,
             "; shipped with the program\n"
             "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=0\nKiedyOstatnio={today}\n"
             "[Tapety]\n0=2{bmp}\n1=1{jpeg}\n"},
    CopyCase{"FolderDeniesWritingReadsTheCopy", false, kCopy, "1", "0", nullptr,
             "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=1\nKiedyOstatnio={today}\n"
             "[Tapety]\n0=2{bmp}\n1=1{jpeg}\n"},
    CopyCase{"WritableFolderKeepsItsOwnFile", true, kCopy, "0", "2",
             "; shipped with the program\n"
             "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=0\nKiedyOstatnio={today}\n"
             "[Tapety]\n0=2{bmp}\n1=1{jpeg}\n",
             nullptr}
), testing_support::RowName());

} // namespace
