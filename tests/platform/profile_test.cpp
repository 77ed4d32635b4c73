#include "platform/file.h"
#include "platform/profile.h"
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

std::string Read(const std::string& path, const char* section, const char* key, const char* fallback = "?")
{
    return ReadIniString(section, key, fallback, 2048, path);
}

struct ReadCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
};

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FindsValueAsWindowsWould)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", GetParam().file);
    EXPECT_EQ(Read(path, GetParam().section, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileRead, testing::Values(
    ReadCase{"Plain", "[MainForm]\nStatus=1\n", "MainForm", "Status", "1"},
    ReadCase{"SectionAndKeyIgnoreCase", "[mainform]\nSTATUS=1\n", "MainForm", "Status", "1"},
    ReadCase{"BlanksAroundKeyAndValue", "[ MainForm ]\n  Status  =  7 \t\n", "MainForm", "Status", "7"},
    ReadCase{"DoubleQuotesRemoved", "[s]\nk=\" a b \"\n", "s", "k", " a b "},
    ReadCase{"SingleQuotesRemoved", "[s]\nk='x'\n", "s", "k", "x"},
    ReadCase{"UnpairedQuoteKept", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
    ReadCase{"FirstDuplicateWins", "[s]\nk=1\nk=2\n", "s", "k", "1"},
    ReadCase{"CrlfLineEnds", "[s]\r\nk=v\r\nj=w\r\n", "s", "j", "w"},
    ReadCase{"CrlfAfterAnLfFirstLine", "[MainForm]\nStatus=1\r\n", "MainForm", "Status", "1"},
    ReadCase{"CrlfHeaderAfterLfLines", "[a]\nx=1\n[s]\r\nk=v\n", "s", "k", "v"},
    ReadCase{"StrayCarriageReturnEndsTheValue", "[s]\nk=v\rw\n", "s", "k", "v"},
    ReadCase{"NoFinalLineEnd", "[s]\nk=v", "s", "k", "v"},
    ReadCase{"EqualsInValue", "[s]\nk=a=b\n", "s", "k", "a=b"},
    ReadCase{"EmptyValueIsNotDefault", "[s]\nk=\n", "s", "k", ""},
    ReadCase{"KeyOfOtherSectionIgnored", "[a]\nk=1\n[b]\nj=2\n", "b", "k", "?"},
    ReadCase{"CommentIsNoKey", "[s]\n;k=1\n", "s", ";k", "?"},
    ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
    ReadCase{"Utf8Value", "[s]\nk=/home/zażółć/a.jpg\n", "s", "k", "/home/zażółć/a.jpg"}
), [](const auto& info) { return std::string(info.param.name); });

// Damaged or odd files never crash a read and still give what can be found.
struct BadFileCase {
    const char* name;
    std::string contents;
    const char* expectedK; // value of [s] k
};

class ProfileBadFile : public testing::TestWithParam<BadFileCase> {};

TEST_P(ProfileBadFile, ReadsDefaultAndWriteKeepsOtherLines)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", GetParam().contents);
    EXPECT_EQ(Read(path, "s", "k"), GetParam().expectedK);
    EXPECT_EQ(Read(path, "MainForm", "Status"), "?");

    ASSERT_TRUE(WriteIniString("MainForm", "Status", "1", path));
    const std::string after = ReadFile(path);
    EXPECT_EQ(after.substr(0, GetParam().contents.size()), GetParam().contents);
    EXPECT_EQ(Read(path, "MainForm", "Status"), "1");
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileBadFile, testing::Values(
    BadFileCase{"BinaryGarbage", std::string("\x00\xff\x13[\x80=\x01\n\xfe\xfe", 10), "?"},
    BadFileCase{"NulBytesInValue", std::string("[s]\nk=a\0b\n", 10), "a"},
    BadFileCase{"InvalidUtf8", "[s]\nk=\xC3\x28\xFF\n", "\xC3\x28\xFF"},
    BadFileCase{"HeaderWithoutBracket", "[s\nk=1\n", "?"},
    BadFileCase{"TenMegabyteLine", "[s]\nk=v\n" + std::string(10 << 20, 'x') + "\n", "v"}
), [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileRead, ValueIsCutToBufferSize)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\nk=" + std::string(3000, 'a') + "\nz=żółw\n");
    EXPECT_EQ(Read(path, "s", "k").size(), 2047u);
    // A cut never splits a character.
    EXPECT_EQ(ReadIniString("s", "z", "", 3, path), "żó");
}

TEST(ProfileRead, FullSizeReadBringsBackLongValuesWhole)
{
    Sandbox sandbox;
    const std::string value = "1/" + std::string(5000, 'a') + "/ż.jpg";
    const auto path = sandbox.Write("a.ini", "[s]\nk=" + value + "\n");
    EXPECT_EQ(ReadIniString("s", "k", "", platform::kProfileReadSize, path), value);
}

TEST(ProfileRead, MissingOrUnreadableFileGivesDefault)
{
    Sandbox sandbox;
    EXPECT_EQ(Read(sandbox / "missing.ini", "s", "k"), "?");
    EXPECT_EQ(Read(sandbox / "no-such-folder/a.ini", "s", "k"), "?");
    std::filesystem::create_directory(sandbox / "folder.ini");
    EXPECT_EQ(Read(sandbox / "folder.ini", "s", "k"), "?");
}

TEST(ProfileRead, SeesChangesMadeOnDisk)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    EXPECT_EQ(Read(path, "s", "k"), "1");
    sandbox.Write("a.ini", "[s]\nk=2\n");
    EXPECT_EQ(Read(path, "s", "k"), "2");
}

struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;   // null removes the section
    const char* value; // null removes the key
    const char* after;
};

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyWhatItConcerns)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", GetParam().before);
    ASSERT_TRUE(WriteIniString(GetParam().section, GetParam().key, GetParam().value, path));
    EXPECT_EQ(ReadFile(path), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileWrite, testing::Values(
    WriteCase{"NewFile", "", "MainForm", "Status", "1", "[MainForm]\nStatus=1\n"},
    WriteCase{"ReplaceKeepsKeySpellingAndComments",
              "; mine\n[S]\n  Key = old\n# note\n", "s", "key", "new", "; mine\n[S]\n  Key =new\n# note\n"},
    WriteCase{"NewKeyAtEndOfItsSection",
              "[a]\nx=1\n\n[b]\ny=2\n", "a", "z", "3", "[a]\nx=1\nz=3\n\n[b]\ny=2\n"},
    WriteCase{"NewSectionAtEnd", "[a]\nx=1\n", "b", "y", "2", "[a]\nx=1\n[b]\ny=2\n"},
    WriteCase{"CrlfKept", "[a]\r\nx=1\r\n", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n"},
    WriteCase{"MixedEndsEachKeptByAReplace", "[a]\nx=1\r\ny=2\n", "a", "x", "3", "[a]\nx=3\r\ny=2\n"},
    WriteCase{"LfLinesOfACrlfFileKept", "[a]\r\nx=1\ny=2\r\n", "a", "z", "3", "[a]\r\nx=1\ny=2\r\nz=3\r\n"},
    WriteCase{"NewSectionInACrlfFile", "[a]\r\nx=1\r\n", "b", "y", "2", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
    WriteCase{"UnknownLinesKept", "junk line\n[a]\n???\nx=1\n", "a", "x", "2", "junk line\n[a]\n???\nx=2\n"},
    WriteCase{"EraseSection", "[a]\nx=1\n[Tapety]\n0=0/a.jpg\n; c\n[b]\ny=2\n", "tapety", nullptr, nullptr,
              "[a]\nx=1\n[b]\ny=2\n"},
    WriteCase{"EraseMissingSection", "[a]\nx=1\n", "b", nullptr, nullptr, "[a]\nx=1\n"},
    WriteCase{"EraseKey", "[a]\nx=1\ny=2\n", "a", "x", nullptr, "[a]\ny=2\n"}
), [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileWrite, FailureLeavesFileAsItWas)
{
    Sandbox sandbox;
    EXPECT_FALSE(WriteIniString("s", "k", "v", sandbox / "no-such-folder/a.ini"));

    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    EXPECT_FALSE(WriteIniString("s", "k", "two\nlines", path));
    EXPECT_EQ(ReadFile(path), "[s]\nk=1\n");
}

TEST(ProfileWrite, UnreadableFileIsNotOverwritten)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    chmod(path.c_str(), 0);
    EXPECT_EQ(Read(path, "s", "k"), "?");
    EXPECT_FALSE(WriteIniString("s", "j", "2", path));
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
    std::filesystem::create_symlink("../dotfiles/morvelant.ini", link);

    ASSERT_TRUE(WriteIniString("s", "k", "2", link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "[s]\nk=2\n");
    struct stat info {};
    stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox / "app"), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox / "dotfiles"), {}), 1)
        << "the temporary file is made and renamed beside the target";
}

TEST(ProfileWrite, LinksThatLoopAreRefused)
{
    Sandbox sandbox;
    std::filesystem::create_symlink("b.ini", sandbox / "a.ini");
    std::filesystem::create_symlink("a.ini", sandbox / "b.ini");
    EXPECT_FALSE(WriteIniString("s", "k", "2", sandbox / "a.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox / "a.ini"));
}

// A process id that no process has: a child's, once it has ended.
pid_t EndedProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(ProfileWrite, TemporaryFilesOfEndedProcessesAreRemovedByTheNextWrite)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    const std::string ended = std::to_string(EndedProcessId());
    const std::string running = std::to_string(getpid());
    const auto left = sandbox.Write(".a.ini." + ended + ".Ab3xYz", "[s]\nk=half");
    const auto inUse = sandbox.Write(".a.ini." + running + ".Ab3xYz", "[s]\nk=busy");
    const auto otherFiles = sandbox.Write(".b.ini." + ended + ".Ab3xYz", "");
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
    const int probe = open(sandbox.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0)
        GTEST_SKIP() << "this file system has no nameless files; the sweep stands in";
    close(probe);
    platform::AtomicFile file(sandbox / "a.ini");
    ASSERT_EQ(file.error(), 0);
    ASSERT_TRUE(file.Write("[s]\n"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.path()), {}), 0)
        << "a kill now would leave nothing behind";
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFile(sandbox / "a.ini"), "[s]\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.path()), {}), 1);
}

TEST(ProfileBatch, WritesReachTheDiskOnlyOnCommit)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    chmod(path.c_str(), 0640);
    {
        platform::ProfileBatch batch(path);
        ASSERT_TRUE(WriteIniString("s", "k", "2", path));
        EXPECT_EQ(Read(path, "s", "k"), "2") << "reads see the batch";
        EXPECT_EQ(ReadFile(path), "[s]\nk=1\n");
    }
    EXPECT_EQ(ReadFile(path), "[s]\nk=1\n") << "a dropped batch writes nothing";

    platform::ProfileBatch batch(path);
    ASSERT_TRUE(WriteIniString("s", nullptr, nullptr, path));
    ASSERT_TRUE(WriteIniString("s", "k", "3", path));
    ASSERT_TRUE(batch.Commit());
    EXPECT_EQ(ReadFile(path), "[s]\nk=3\n");
    struct stat info {};
    stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "permissions survive the replacement";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.path()), {}), 1)
        << "no temporary file is left behind";
}

} // namespace
