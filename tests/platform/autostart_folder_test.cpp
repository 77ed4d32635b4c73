// The autostart folder, where the autostart entry lives here, checked against
// the tools that read it: desktop-file-validate, GLib's launcher (which
// gnome-session and others use) and systemd's autostart generator.
#include "platform/autostart.h"
#include "posix/autostart_folder.h"
#include "posix/process.h"
#include "support/row_names.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform::posix;
using testing_support::ReadFile;
using testing_support::Sandbox;
using testing_support::ScopedEnv;

namespace {

const char kGenerator[] = "/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator";

// The command that tests store and expect back, as a list of the program's path and its switch,
// with no quoting yet.
std::vector<std::string> ChangeRun(const std::string& program)
{
    return {program, "/zmien"};
}

// A program that records the arguments it was started with, NUL-separated,
// to the file named by $RECORD.
std::string WriteRecorder(const Sandbox& sandbox, const std::string& relativePath)
{
    // The script writes to a ".part" file and then renames it, so the record appears under its
    // final name only when it is complete. WaitForRecord looks only at whether that name exists
    // and would otherwise read half a record. "$0" comes first, so the path the program was
    // started by is recorded too.
    const std::string path = sandbox.Write(
        relativePath,
        "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > \"$RECORD.part\" && mv \"$RECORD.part\" \"$RECORD\"\n");
    // A launcher can start the script only if it has the execute bit.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// Waits up to 10 seconds for the recorder's file, since the launcher may return before the program
// it started has run, and then splits the text at its NULs.
std::vector<std::string> WaitForRecord(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // With no descriptors to watch, poll is just a sleep of 20 ms.
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
        poll(nullptr, 0, 20);
    std::vector<std::string> arguments;
    const std::string text = ReadFile(path);
    // The recorder's printf ends each argument with a NUL, the last one too. For "/p" and "/zmien"
    // the NULs lie at 2 and 9, so start goes 0, 3, 10, and 10 is the size, which ends the loop
    // after two arguments. An empty argument is kept as an empty string.
    for (std::size_t start = 0; start < text.size();) {
        const auto end = text.find('\0', start);
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

struct ProgramCase {
    const char* name;
    const char* relativePath;
    // systemd 252's generator undoes one escaping layer more than the format
    // and GLib do, so it reads a backslash in the program's path as a C
    // escape; no line serves both. The entry follows the format.
    bool systemdReadsIt = true;
};

// Writes one entry per case, for a program whose path is awkward in that case's way, and lets each
// test read it with a different tool. The members are initialised in the order they are declared:
// folder and program need sandbox, and entry needs folder, so they cannot be reordered freely.
class AutostartProgram : public testing::TestWithParam<ProgramCase> {
protected:
    Sandbox sandbox;
    // Replaces the session bus address the test was started with, so that the tools run here do
    // not reach the user's own session.
    ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", sandbox / "runtime"};
    std::string folder = sandbox / "config/autostart";
    std::string program = WriteRecorder(sandbox, GetParam().relativePath);
    std::string entry = folder + "/Morvelant.desktop";

    void SetUp() override
    {
        // The variable above only names this directory, so it has to be made before a tool looks
        // for it.
        std::filesystem::create_directories(sandbox / "runtime");
        // The entry is written by the class under test. If that fails, the fatal assertion in
        // SetUp keeps the test's body from running on a missing file.
        ASSERT_TRUE(AutostartFolder(folder).Write("Morvelant", ChangeRun(program)));
    }
};

TEST_P(AutostartProgram, EntryPassesDesktopFileValidate)
{
    const ProcessResult result = RunProcess({"desktop-file-validate", entry});
    EXPECT_TRUE(result.Succeeded()) << result.output << result.errors << ReadFile(entry);
    // The validator can succeed and still print warnings or hints, so its output must be empty as
    // well.
    EXPECT_EQ(result.output, "");
}

TEST_P(AutostartProgram, GlibLaunchesTheProgramWithTheSwitch)
{
    // Set before the launch, because the script inherits it through gio.
    ScopedEnv record("RECORD", sandbox / "record");
    const ProcessResult result = RunProcess({"gio", "launch", entry});
    ASSERT_TRUE(result.Succeeded()) << result.errors << ReadFile(entry);
    // The whole list is compared, so a path split at a space, a lost backslash or an extra
    // argument fails the test.
    EXPECT_EQ(WaitForRecord(sandbox / "record"), (std::vector<std::string>{program, "/zmien"}));
}

TEST_P(AutostartProgram, SystemdGeneratorTakesTheEntry)
{
    if (!std::filesystem::exists(kGenerator))
        GTEST_SKIP() << "systemd's autostart generator is not installed";
    if (!GetParam().systemdReadsIt)
        GTEST_SKIP() << "systemd's generator misreads backslashes in the program's path";
    // The generator looks in "autostart" under this directory, which is the fixture's folder. The
    // system-wide list points to a directory the test does not make, so entries installed on the
    // machine play no part.
    ScopedEnv config("XDG_CONFIG_HOME", sandbox / "config");
    ScopedEnv dirs("XDG_CONFIG_DIRS", sandbox / "no-system-config");
    const std::string out = sandbox / "units";
    std::filesystem::create_directories(out);
    // A generator takes three output directories, for units of normal, early and late priority.
    // One directory serves for all three, so the unit is found there whichever is used.
    const ProcessResult result = RunProcess({kGenerator, out, out, out});
    ASSERT_TRUE(result.Succeeded()) << result.errors;
    // The generator drops, with only a log line, an entry it cannot parse.
    EXPECT_TRUE(std::filesystem::exists(out + "/app-Morvelant@autostart.service")) << ReadFile(entry);
}

TEST_P(AutostartProgram, ReadsBackAsTheSameCommand)
{
    EXPECT_EQ(AutostartFolder(folder).Command("Morvelant"), ChangeRun(program));
}

// Each path after the first holds characters that quoting, escaping or the text's encoding could
// spoil. Only the backslash case is marked as unreadable for systemd; the other three tests still
// run on it.
INSTANTIATE_TEST_SUITE_P(AutostartFolder, AutostartProgram, testing::Values(
    ProgramCase{"Plain", "bin/morvelant"},
    ProgramCase{"Spaces", "My Apps/run it"},
    ProgramCase{"QuotesDollarPercent", "My \"Best\" $apps 100%/run it"},
    ProgramCase{"Backtick", "a`b/run"},
    ProgramCase{"Backslash", "a\\b/run", false},
    ProgramCase{"SingleQuoteHashGlob", "it's #1 [*]/run"},
    ProgramCase{"Utf8", "zażółć gęślą/run"}
), testing_support::RowName());

TEST(AutostartFolder, WritesAnApplicationEntryNamedAfterTheEntry)
{
    Sandbox sandbox;
    AutostartFolder key(sandbox / "autostart");
    ASSERT_TRUE(key.Write("Morvelant", {"/opt/morvelant/morvelant", "/zmien"}));
    // The text is compared in full, so a new key or another order of lines fails here. A path and
    // a switch without special characters stand unquoted.
    EXPECT_EQ(ReadFile(sandbox / "autostart/Morvelant.desktop"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Morvelant\n"
              "Exec=/opt/morvelant/morvelant /zmien\n"
              "Terminal=false\n");
}

TEST(AutostartFolder, SavingAgainReplacesTheEntry)
{
    Sandbox sandbox;
    sandbox.Write("autostart/Morvelant.desktop", "[Desktop Entry]\nExec=/old/place /zmien\nX-Other=1\n");
    AutostartFolder key(sandbox / "autostart");
    ASSERT_TRUE(key.Write("Morvelant", {"/new/place", "/zmien"}));
    EXPECT_EQ(key.Command("Morvelant"), ChangeRun("/new/place"));
    // The old file's extra key must be gone: saving writes the entry anew and does not merge it
    // into what was there.
    EXPECT_EQ(ReadFile(sandbox / "autostart/Morvelant.desktop").find("X-Other"), std::string::npos);
    EXPECT_TRUE(key.Sync());
}

TEST(AutostartFolder, RemovingTheEntryDeletesTheFile)
{
    Sandbox sandbox;
    const std::string other = sandbox.Write("autostart/other.desktop", "[Desktop Entry]\n");
    AutostartFolder key(sandbox / "autostart");
    ASSERT_TRUE(key.Write("Morvelant", {"/p", "/zmien"}));
    EXPECT_TRUE(key.Remove("Morvelant"));
    EXPECT_FALSE(std::filesystem::exists(sandbox / "autostart/Morvelant.desktop"));
    EXPECT_FALSE(key.Command("Morvelant"));
    // Removing an entry that is no longer there reports false, and the neighbouring file must
    // survive both calls.
    EXPECT_FALSE(key.Remove("Morvelant"));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// Refused in turn are a program path with "=", a control character in an argument, an empty
// command, and a path that is not valid UTF-8, as the byte EB is followed by a slash. The last
// check shows that a refusal leaves the earlier file intact.
TEST(AutostartFolder, RefusedCommandLeavesTheEntryAsItWas)
{
    Sandbox sandbox;
    AutostartFolder key(sandbox / "autostart");
    ASSERT_TRUE(key.Write("Morvelant", {"/p", "/zmien"}));
    EXPECT_FALSE(key.Write("Morvelant", {"/opt/a=b/morvelant", "/zmien"}));
    EXPECT_FALSE(key.Write("Morvelant", {"/p", "a\x01b"}));
    EXPECT_FALSE(key.Write("Morvelant", {}));
    EXPECT_FALSE(key.Write("Morvelant", {"/home/zo\xEB/morvelant", "/zmien"}));
    EXPECT_EQ(key.Command("Morvelant"), ChangeRun("/p"));
}

TEST(AutostartFolder, EntryNamesThatAreNoFileNamesAreRefused)
{
    Sandbox sandbox;
    AutostartFolder key(sandbox / "autostart");
    // Joined to the folder unchecked, this name would give a file beside the folder, which is the
    // place checked below.
    EXPECT_FALSE(key.Write("../escape", {"/p", "/zmien"}));
    EXPECT_FALSE(key.Write("", {"/p", "/zmien"}));
    EXPECT_FALSE(std::filesystem::exists(sandbox / "escape.desktop"));
}

TEST(AutostartFolder, FolderThatCannotBeMadeRefusesTheWrite)
{
    // A file where the folder should be stops root as well as anyone.
    Sandbox sandbox;
    sandbox.Write("config/autostart", "not a folder");
    AutostartFolder key(sandbox / "config/autostart");
    EXPECT_FALSE(key.Write("Morvelant", {"/p", "/zmien"}));
    // The public functions find the same blocked path through this variable. Writing must report
    // failure, and deleting must not take the plain file for an entry or a folder.
    ScopedEnv config("XDG_CONFIG_HOME", sandbox / "config");
    EXPECT_FALSE(platform::WriteAutostartEntry("Morvelant", "/p", {"/zmien"}));
    platform::DeleteAutostartEntry("Morvelant");
    EXPECT_EQ(ReadFile(sandbox / "config/autostart"), "not a folder");
}

TEST(AutostartEntry, LivesInTheConfigFolderWhichWritingMakesAndDeletingDoesNot)
{
    Sandbox sandbox;
    ScopedEnv config("XDG_CONFIG_HOME", sandbox / "config");
    EXPECT_EQ(AutostartFolderPath(), sandbox / "config/autostart");
    // Deleting comes first, while there is no folder, to show that it does not make one.
    platform::DeleteAutostartEntry("Morvelant");
    EXPECT_FALSE(std::filesystem::exists(sandbox / "config/autostart"));
    ASSERT_TRUE(platform::WriteAutostartEntry("Morvelant", "/p", {"/zmien"}));
    // Reading through the class ties the public functions to this folder, and shows that the
    // program and its separate arguments are stored as one command.
    EXPECT_EQ(AutostartFolder(sandbox / "config/autostart").Command("Morvelant"), ChangeRun("/p"));
    platform::DeleteAutostartEntry("Morvelant");
    EXPECT_TRUE(std::filesystem::is_directory(sandbox / "config/autostart"));
    EXPECT_FALSE(std::filesystem::exists(sandbox / "config/autostart/Morvelant.desktop"));
}

} // namespace
