#include "platform/profile.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;
using testing_support::ReadFile;
using testing_support::Sandbox;

namespace {

std::string Read(const std::string& path, const char* section, const char* key, const char* fallback = "?")
{
    return GetPrivateProfileString(section, key, fallback, 2048, path);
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

    ASSERT_TRUE(WritePrivateProfileString("MainForm", "Status", "1", path));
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
    EXPECT_EQ(GetPrivateProfileString("s", "z", "", 3, path), "żó");
}

TEST(ProfileRead, FullSizeReadBringsBackLongValuesWhole)
{
    Sandbox sandbox;
    const std::string value = "1/" + std::string(5000, 'a') + "/ż.jpg";
    const auto path = sandbox.Write("a.ini", "[s]\nk=" + value + "\n");
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", platform::kProfileReadSize, path), value);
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
    ASSERT_TRUE(WritePrivateProfileString(GetParam().section, GetParam().key, GetParam().value, path));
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
    WriteCase{"UnknownLinesKept", "junk line\n[a]\n???\nx=1\n", "a", "x", "2", "junk line\n[a]\n???\nx=2\n"},
    WriteCase{"EraseSection", "[a]\nx=1\n[Tapety]\n0=0/a.jpg\n; c\n[b]\ny=2\n", "tapety", nullptr, nullptr,
              "[a]\nx=1\n[b]\ny=2\n"},
    WriteCase{"EraseMissingSection", "[a]\nx=1\n", "b", nullptr, nullptr, "[a]\nx=1\n"},
    WriteCase{"EraseKey", "[a]\nx=1\ny=2\n", "a", "x", nullptr, "[a]\ny=2\n"}
), [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileWrite, FailureLeavesFileAsItWas)
{
    Sandbox sandbox;
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", sandbox / "no-such-folder/a.ini"));

    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "two\nlines", path));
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
    EXPECT_FALSE(WritePrivateProfileString("s", "j", "2", path));
    chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadFile(path), "[s]\nk=1\n");
}

TEST(ProfileBatch, WritesReachTheDiskOnlyOnCommit)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    chmod(path.c_str(), 0640);
    {
        platform::ProfileBatch batch(path);
        ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", path));
        EXPECT_EQ(Read(path, "s", "k"), "2") << "reads see the batch";
        EXPECT_EQ(ReadFile(path), "[s]\nk=1\n");
    }
    EXPECT_EQ(ReadFile(path), "[s]\nk=1\n") << "a dropped batch writes nothing";

    platform::ProfileBatch batch(path);
    ASSERT_TRUE(WritePrivateProfileString("s", nullptr, nullptr, path));
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "3", path));
    ASSERT_TRUE(batch.Commit());
    EXPECT_EQ(ReadFile(path), "[s]\nk=3\n");
    struct stat info {};
    stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "permissions survive the replacement";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.path()), {}), 1)
        << "no temporary file is left behind";
}

} // namespace
