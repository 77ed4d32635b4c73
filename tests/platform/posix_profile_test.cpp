// The POSIX emulation of the profile functions, where it goes beyond what the
// system's functions define: odd files kept byte for byte, values of any
// length, file permissions, links and the temporary files of the replace.
#include "platform/file.h"
#include "platform/profile.h"
#include "support/row_names.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

using platform::ReadIniString;
using platform::WriteIniString;
using testing_support::ReadFile;
using testing_support::Sandbox;

namespace {

// The fallback "?" tells a missing key from an empty value. The size of 2048 is ample for the
// short values read through here; the long one below calls ReadIniString itself.
std::string Read(const std::string& path, const char* section, const char* key, const char* fallback = "?")
{
    return ReadIniString(section, key, fallback, 2048, path);
}

// Damaged or odd files never crash a read and still give what can be found.
struct BadFileCase {
    const char* name;
    // A view with its length given, because a C string would end at the first zero byte: the
    // binary row starts with one.
    std::string_view head;
    std::size_t longLine;  // bytes of a line of "x" after the head, made by the test
    // "?" where the key cannot be found, as after "[s", which opens no section. A zero byte ends
    // the value, so "a\0b" reads as "a".
    const char* expectedK; // value of [s] k
};

class ProfileBadFile : public testing::TestWithParam<BadFileCase> {};

TEST_P(ProfileBadFile, ReadsDefaultAndWriteKeepsOtherLines)
{
    Sandbox sandbox;
    std::string contents(GetParam().head);
    if (GetParam().longLine > 0)
        contents += std::string(GetParam().longLine, 'x') + "\n";
    const auto path = sandbox.Write("a.ini", contents);
    EXPECT_EQ(Read(path, "s", "k"), GetParam().expectedK);
    // No row has this section, so the write below has to add it to the damaged file.
    EXPECT_EQ(Read(path, "MainForm", "Status"), "?");

    ASSERT_TRUE(WriteIniString("MainForm", "Status", "1", path));
    const std::string after = ReadFile(path);
    // The old bytes must come first and unchanged. The binary row ends without a line break, so
    // the new section also has to start on a line of its own, or the read below would not find it.
    EXPECT_EQ(after.substr(0, contents.size()), contents);
    EXPECT_EQ(Read(path, "MainForm", "Status"), "1");
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileBadFile, testing::Values(
    BadFileCase{"BinaryGarbage", std::string_view("\x00\xff\x13[\x80=\x01\n\xfe\xfe", 10), 0, "?"},
    BadFileCase{"NulBytesInValue", std::string_view("[s]\nk=a\0b\n", 10), 0, "a"},
    BadFileCase{"InvalidUtf8", "[s]\nk=\xC3\x28\xFF\n", 0, "\xC3\x28\xFF"},
    BadFileCase{"HeaderWithoutBracket", "[s\nk=1\n", 0, "?"},
    BadFileCase{"TenMegabyteLine", "[s]\nk=v\n", 10 << 20, "v"}
), testing_support::RowName());

TEST(ProfileRead, FullSizeReadBringsBackLongValuesWhole)
{
    Sandbox sandbox;
    // 2 + 5000 + 7 = 5009 bytes, as ż takes two in UTF-8: well over the 2048 that Read allows, and
    // cutting even the last byte would show.
    const std::string value = "1/" + std::string(5000, 'a') + "/ż.jpg";
    const auto path = sandbox.Write("a.ini", "[s]\nk=" + value + "\n");
    EXPECT_EQ(ReadIniString("s", "k", "", platform::kProfileReadSize, path), value);
}

// Files of this process open under `folder`.
int OpenFilesUnder(const std::filesystem::path& folder)
{
    // Linux lists a process's descriptors as links to the files they have open. A file already
    // removed is still listed, with a mark after its path, so it is counted too.
    int open = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor may be closed between the listing and this call; the error code lets such
        // an entry be passed over instead of throwing.
        const auto target = std::filesystem::read_symlink(fd.path(), error);
        // The slash keeps out a neighbouring folder whose name merely begins the same way.
        if (!error && target.string().starts_with(folder.string() + "/"))
            ++open;
    }
    return open;
}

// What was parsed is kept without its file: a settings file replaced or
// removed is not held until the program ends, nor are the files of many reads.
TEST(ProfileRead, HoldsNoFileOpen)
{
    Sandbox sandbox;
    for (int i = 0; i < 20; ++i) {
        const auto path = sandbox.Write("a" + std::to_string(i) + ".ini", "[s]\nk=" + std::to_string(i) + "\n");
        ASSERT_EQ(Read(path, "s", "k"), std::to_string(i));
        ASSERT_EQ(Read(path, "s", "k"), std::to_string(i)) << "read again from what was parsed";
        // Reading through a batch must not leave the file open either; this one ends with the turn
        // of the loop, uncommitted.
        const platform::ProfileBatch batch(path);
        ASSERT_EQ(batch.Read("s", "k", "?", 2048), std::to_string(i));
    }
    // This file was read and parsed above, so the write must make the next read give the new
    // value, not the remembered one.
    ASSERT_TRUE(WriteIniString("s", "k", "written", sandbox / "a0.ini"));
    EXPECT_EQ(Read(sandbox / "a0.ini", "s", "k"), "written");
    // The descriptor links hold resolved paths. If the temporary folder were reached through a
    // link, the unresolved path would match nothing and the test would pass without checking
    // anything.
    EXPECT_EQ(OpenFilesUnder(std::filesystem::canonical(sandbox.path())), 0);
}

TEST(ProfileWrite, UnreadableFileIsNotOverwritten)
{
    // Permission bits do not stop root, so the file below would be readable after all.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    chmod(path.c_str(), 0);
    EXPECT_EQ(Read(path, "s", "k"), "?");
    // A read treats the unreadable file like a missing one, but a write must not: the folder still
    // allows a replacement, which would then hold only j and lose k.
    EXPECT_FALSE(WriteIniString("s", "j", "2", path));
    // Makes the file readable again for the check itself.
    chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadFile(path), "[s]\nk=1\n");
}

// People keep dotfiles in a repository and link them into place.
TEST(ProfileWrite, SymbolicLinkIsKeptAndTheFileItLeadsToReplaced)
{
    Sandbox sandbox;
    const auto target = sandbox.Write("dotfiles/morvelant.ini", "[s]\nk=1\n");
    chmod(target.c_str(), 0640);
    std::filesystem::create_directory(sandbox / "app");
    const auto link = sandbox / "app/morvelant.ini";
    // A relative link is resolved from the folder it lies in, here app, and not from the working
    // directory.
    std::filesystem::create_symlink("../dotfiles/morvelant.ini", link);

    ASSERT_TRUE(WriteIniString("s", "k", "2", link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "[s]\nk=2\n");
    struct stat info {};
    stat(target.c_str(), &info);
    // The target is replaced by a new file, so its mode has to be carried over.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // One entry in each folder: the link here and the file there, with no temporary file left in
    // either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox / "app"), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox / "dotfiles"), {}), 1)
        << "the temporary file is made and renamed beside the target";
}

TEST(ProfileWrite, LinksThatLoopAreRefused)
{
    Sandbox sandbox;
    // Each link leads to the other, so following them never reaches a file. The write must give up
    // and leave the links, not put a file in place of one.
    std::filesystem::create_symlink("b.ini", sandbox / "a.ini");
    std::filesystem::create_symlink("a.ini", sandbox / "b.ini");
    EXPECT_FALSE(WriteIniString("s", "k", "2", sandbox / "a.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox / "a.ini"));
}

// A process id that no process has: a child's, once it has ended.
pid_t EndedProcessId()
{
    const pid_t child = fork();
    // _exit skips the exit handlers and buffered output the child copied from the test program,
    // which would otherwise run or appear twice.
    if (child == 0)
        _exit(0);
    // Until it is waited for, an ended child keeps its process id and would still look alive.
    waitpid(child, nullptr, 0);
    return child;
}

TEST(ProfileWrite, TemporaryFilesOfEndedProcessesAreRemovedByTheNextWrite)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    const std::string ended = std::to_string(EndedProcessId());
    const std::string running = std::to_string(getpid());
    // A temporary file is named after its target, the process that made it and a random ending:
    // .a.ini.<process id>.Ab3xYz. Of the four files here just this one has both the right target
    // and an ended process.
    const auto left = sandbox.Write(".a.ini." + ended + ".Ab3xYz", "[s]\nk=half");
    // This process is running, so the file could belong to a write still under way.
    const auto inUse = sandbox.Write(".a.ini." + running + ".Ab3xYz", "[s]\nk=busy");
    const auto otherFiles = sandbox.Write(".b.ini." + ended + ".Ab3xYz", "");
    // Shares the prefix but has no process id, so it must be taken for someone else's.
    const auto notOurs = sandbox.Write(".a.ini.notes", "");

    ASSERT_TRUE(WriteIniString("s", "k", "2", path));
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(inUse));
    EXPECT_TRUE(std::filesystem::exists(otherFiles)) << "swept by writes of its own file";
    EXPECT_TRUE(std::filesystem::exists(notOurs));
}

TEST(AtomicFile, HasNoNameUntilCommittedWhereTheFileSystemAllows)
{
    Sandbox sandbox;
    // O_TMPFILE opens a file without a name, which not every file system supports. The probe uses
    // the folder the real file will go to, since the answer depends on that.
    const int probe = open(sandbox.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0)
        GTEST_SKIP() << "this file system has no nameless files; the sweep stands in";
    close(probe);
    platform::AtomicFile file(sandbox / "a.ini");
    ASSERT_EQ(file.error(), 0);
    ASSERT_TRUE(file.Write("[s]\n"));
    // The bytes are written by now, yet the folder is still empty: the name appears only with
    // Commit.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.path()), {}), 0)
        << "a kill now would leave nothing behind";
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFile(sandbox / "a.ini"), "[s]\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.path()), {}), 1);
}

TEST(ProfileBatch, PermissionsSurviveTheReplacement)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    chmod(path.c_str(), 0640);
    platform::ProfileBatch batch(path);
    ASSERT_TRUE(batch.Write("s", "k", "3"));
    // Commit puts a new file at the path, whose mode would otherwise be that of a freshly made
    // one; 0640 has to come from the old file.
    ASSERT_TRUE(batch.Commit());
    struct stat info {};
    stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

} // namespace
