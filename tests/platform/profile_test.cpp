// One table of INI files for both implementations of the profile functions:
// on Windows the system's own, elsewhere the emulation, which follows them.
// Where the two differ by design the row says what Windows gives: there every
// rewrite ends lines in CRLF and drops blank lines, while the emulation
// changes only the line concerned and keeps the file's own line ends.
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::ReadIniString;
using platform::WriteIniString;
using testing_support::ReadFile;
using testing_support::Sandbox;

namespace {

// Told by the path separator at run time, so both sets of expectations are compiled on every
// system.
const bool kWindows = platform::kPathSeparator == '\\';

// The default "?" is the value of no key in these files, so getting it back means the key was not
// found, whereas "" means a key with an empty value.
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

// Each row gets a sandbox and a file of its own, so no row can see what another one left.
TEST_P(ProfileRead, FindsValueAsWindowsWould)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", GetParam().file);
    EXPECT_EQ(Read(path, GetParam().section, GetParam().key), GetParam().expected);
}

// Line ends are judged line by line, so a file may mix LF and CRLF, and a lone carriage return
// also ends a value: "v\rw" reads as "v". Only a matching pair of quotes is taken off; "x' keeps
// its quote. A semicolon does not hide a line from lookup: ";k=1" is found under the name ";k" but
// not under "k".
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
    ReadCase{"SemicolonLineFoundByItsWholeName", "[s]\n;k=1\n", "s", ";k", "1"},
    ReadCase{"SemicolonLineHidesNoKey", "[s]\n;k=1\n", "s", "k", "?"},
    ReadCase{"BlankLineBeforeSection", "[a]\nx=1\n\n[s]\nk=v\n", "s", "k", "v"},
    ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
    ReadCase{"Utf8Value", "[s]\nk=/home/zażółć/a.jpg\n", "s", "k", "/home/zażółć/a.jpg"}
), [](const auto& info) { return std::string(info.param.name); });

// The size counts the closing NUL, so the text expected has at most size - 1 bytes, not
// characters.
struct CutCase {
    const char* name;
    const char* value;
    std::size_t size;
    const char* expected;
};

class ProfileReadCut : public testing::TestWithParam<CutCase> {};

// The buffer holds size - 1 bytes and the NUL; a character the cut would
// split goes whole.
TEST_P(ProfileReadCut, KeepsWhatTheBufferHolds)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", std::string("[s]\nk=") + GetParam().value + "\n");
    EXPECT_EQ(ReadIniString("s", "k", "", GetParam().size, path), GetParam().expected);
}

// In UTF-8 "żółw" takes 2+2+2+1 bytes. Size 5 leaves room for 4, which is "żó"; size 4 leaves 3,
// which would end in half of "ó", so only "ż" remains. Quotes go first: with size 4 the quoted
// value gives "quo", where cutting first would have left the opening quote and "qu".
INSTANTIATE_TEST_SUITE_P(Profile, ProfileReadCut, testing::Values(
    CutCase{"Ascii", "value", 3, "va"},
    CutCase{"QuotesGoBeforeTheCut", "\"quoted\"", 4, "quo"},
    CutCase{"SizeOneGivesNothing", "value", 1, ""},
    CutCase{"WholeCharacters", "żółw", 5, "żó"},
    CutCase{"InsideACharacter", "żółw", 4, "ż"}
), [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileRead, LongValueIsCutToTheBuffer)
{
    Sandbox sandbox;
    // Read asks with a size of 2048, so 2047 of the 3000 letters fit beside the NUL.
    const auto path = sandbox.Write("a.ini", "[s]\nk=" + std::string(3000, 'a') + "\n");
    EXPECT_EQ(Read(path, "s", "k"), std::string(2047, 'a'));
}

TEST(ProfileRead, MissingOrUnreadableFileGivesDefault)
{
    Sandbox sandbox;
    EXPECT_EQ(Read(sandbox / "missing.ini", "s", "k"), "?");
    EXPECT_EQ(Read(sandbox / "no-such-folder/a.ini", "s", "k"), "?");
    // A folder can exist under the name and still not be read as a file; it has to give the
    // default just as a missing file does.
    std::filesystem::create_directory(sandbox / "folder.ini");
    EXPECT_EQ(Read(sandbox / "folder.ini", "s", "k"), "?");
}

// Read, rewrite, read, remove, read: a copy of the file kept from an earlier call would give a
// stale "1" or "2" in the later steps.
TEST(ProfileRead, SeesChangesMadeOnDisk)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    EXPECT_EQ(Read(path, "s", "k"), "1");
    sandbox.Write("a.ini", "[s]\nk=2\n");
    EXPECT_EQ(Read(path, "s", "k"), "2");
    std::filesystem::remove(path);
    EXPECT_EQ(Read(path, "s", "k"), "?");
}

// The files before and after are compared byte for byte, so blank lines, comments and line ends
// are part of what a row demands.
struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
    const char* afterOnWindows; // null: as `after`
};

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyWhatItConcerns)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", GetParam().before);
    ASSERT_TRUE(WriteIniString(GetParam().section, GetParam().key, GetParam().value, path));
    // A null last field means that both systems give the same bytes, not that the row is skipped
    // on Windows.
    const char* after = kWindows && GetParam().afterOnWindows ? GetParam().afterOnWindows : GetParam().after;
    EXPECT_EQ(ReadFile(path), after);
}

// A replaced line takes the key's spelling from the file and loses its blanks: "  Key = old"
// written as "key" becomes "Key=new". A new key goes after the last line of its section that is
// not blank, so z=3 lands before the empty line and k2 after the comment. A replaced line keeps
// its own end, as x=3 keeps CRLF between LF lines. Writing the value already there changes
// nothing, even on Windows, where a rewrite would have dropped the blank line.
INSTANTIATE_TEST_SUITE_P(Profile, ProfileWrite, testing::Values(
    WriteCase{"NewFile", "", "MainForm", "Status", "1", "[MainForm]\nStatus=1\n", "[MainForm]\r\nStatus=1\r\n"},
    WriteCase{"ReplaceKeepsKeySpellingNotBlanksAndKeepsComments",
              "; mine\n[S]\n  Key = old\n# note\n", "s", "key", "new", "; mine\n[S]\nKey=new\n# note\n",
              "; mine\r\n[S]\r\nKey=new\r\n# note\r\n"},
    WriteCase{"NewKeyAtEndOfItsSection", "[a]\nx=1\n\n[b]\ny=2\n", "a", "z", "3", "[a]\nx=1\nz=3\n\n[b]\ny=2\n",
              "[a]\r\nx=1\r\nz=3\r\n[b]\r\ny=2\r\n"},
    WriteCase{"NewKeyAfterTheSectionsComment", "[a]\r\nk1=v1\r\n; about a\r\n[b]\r\nk3=v3\r\n", "a", "k2", "v2",
              "[a]\r\nk1=v1\r\n; about a\r\nk2=v2\r\n[b]\r\nk3=v3\r\n", nullptr},
    WriteCase{"NewSectionAtEnd", "[a]\nx=1\n", "b", "y", "2", "[a]\nx=1\n[b]\ny=2\n", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
    WriteCase{"SameValueLeavesTheFileAlone", "[a]\nx=1\n\n[b]\ny=2\n", "a", "x", "1", "[a]\nx=1\n\n[b]\ny=2\n",
              nullptr},
    WriteCase{"CrlfKept", "[a]\r\nx=1\r\n", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n", nullptr},
    WriteCase{"MixedEndsEachKeptByAReplace", "[a]\nx=1\r\ny=2\n", "a", "x", "3", "[a]\nx=3\r\ny=2\n",
              "[a]\r\nx=3\r\ny=2\r\n"},
    WriteCase{"LfLinesOfACrlfFileKept", "[a]\r\nx=1\ny=2\r\n", "a", "z", "3", "[a]\r\nx=1\ny=2\r\nz=3\r\n",
              "[a]\r\nx=1\r\ny=2\r\nz=3\r\n"},
    WriteCase{"NewSectionInACrlfFile", "[a]\r\nx=1\r\n", "b", "y", "2", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", nullptr},
    WriteCase{"UnknownLinesKept", "junk line\n[a]\n???\nx=1\n", "a", "x", "2", "junk line\n[a]\n???\nx=2\n",
              "junk line\r\n[a]\r\n???\r\nx=2\r\n"}
), [](const auto& info) { return std::string(info.param.name); });

// There is no key or value here, since the whole section goes.
struct EraseCase {
    const char* name;
    const char* before;
    const char* section;
    const char* after;
    const char* afterOnWindows; // null: as `after`
};

class ProfileEraseSection : public testing::TestWithParam<EraseCase> {};

TEST_P(ProfileEraseSection, TakesTheSectionWithAllItsLines)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", GetParam().before);
    // EraseSection alone changes only the batch; the file is compared after Commit has put the
    // result on disk.
    platform::ProfileBatch batch(path);
    ASSERT_TRUE(batch.EraseSection(GetParam().section));
    ASSERT_TRUE(batch.Commit());
    const char* after = kWindows && GetParam().afterOnWindows ? GetParam().afterOnWindows : GetParam().after;
    EXPECT_EQ(ReadFile(path), after);
}

// A section reaches to the next header, so the comment "; c" before [b] goes with [Tapety].
// Erasing a section that is not there succeeds and leaves the bytes alone, LF ends included, on
// both systems.
INSTANTIATE_TEST_SUITE_P(Profile, ProfileEraseSection, testing::Values(
    EraseCase{"SectionNamedInOtherCase", "[a]\nx=1\n[Tapety]\n0=0/a.jpg\n; c\n[b]\ny=2\n", "tapety",
              "[a]\nx=1\n[b]\ny=2\n", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
    EraseCase{"MissingSection", "[a]\nx=1\n", "b", "[a]\nx=1\n", nullptr}
), [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileWrite, FailureLeavesFileAsItWas)
{
    Sandbox sandbox;
    // The folder is not made on the way: a write into a missing one fails.
    EXPECT_FALSE(WriteIniString("s", "k", "v", sandbox / "no-such-folder/a.ini"));

    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    // Stored as it is, the value would spill onto a second line and read back as "two", so it is
    // refused before the file is touched.
    EXPECT_FALSE(WriteIniString("s", "k", "two\nlines", path));
    EXPECT_EQ(ReadFile(path), "[s]\nk=1\n");
}

TEST(ProfileBatch, WritesReachTheDiskOnlyOnCommit)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\r\nk=1\r\n");
    {
        // The inner scope destroys this batch without a Commit, which must count as giving it up.
        platform::ProfileBatch batch(path);
        ASSERT_TRUE(batch.Write("s", "k", "2"));
        EXPECT_EQ(batch.Read("s", "k", "?", 2048), "2") << "reads see the batch";
        EXPECT_EQ(Read(path, "s", "k"), "1") << "reads of the file do not";
        EXPECT_EQ(ReadFile(path), "[s]\r\nk=1\r\n");
    }
    EXPECT_EQ(ReadFile(path), "[s]\r\nk=1\r\n") << "a dropped batch writes nothing";

    platform::ProfileBatch batch(path);
    // Changes apply in the order of the calls: the section goes first and is then made anew with
    // only k=3. The CRLF ends survive although every line of the file was erased.
    ASSERT_TRUE(batch.EraseSection("s"));
    ASSERT_TRUE(batch.Write("s", "k", "3"));
    ASSERT_TRUE(batch.Commit());
    EXPECT_EQ(ReadFile(path), "[s]\r\nk=3\r\n");
    // The empty braces make the end iterator, so this counts the folder's entries; a.ini must be
    // the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.path()), {}), 1)
        << "no temporary file is left behind";
}

TEST(ProfileBatch, ReadsSeeTheVersionTakenWhenItWasMade)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\nk=1\n");
    // Made before the write below, so it must go on answering from the contents it took then,
    // while a plain read sees the new value.
    const platform::ProfileBatch batch(path);
    ASSERT_TRUE(WriteIniString("s", "k", "2", path));
    EXPECT_EQ(batch.Read("s", "k", "?", 2048), "1");
    EXPECT_EQ(Read(path, "s", "k"), "2");
}

TEST(ProfileBatch, CommitOverAFolderIsRefused)
{
    Sandbox sandbox;
    const auto path = sandbox / "a.ini";
    std::filesystem::create_directory(path);
    // With a file inside, the test can tell a folder left alone from one removed and made again.
    sandbox.Write("a.ini/inside", "kept");
    platform::ProfileBatch batch(path);
    // The result of Write is not checked, because the refusal is demanded of Commit.
    batch.Write("s", "k", "1");
    EXPECT_FALSE(batch.Commit());
    EXPECT_TRUE(platform::IsDirectory(path));
    EXPECT_EQ(ReadFile(sandbox / "a.ini/inside"), "kept");
}

TEST(AtomicFile, ReplacingAFolderIsRefused)
{
    Sandbox sandbox;
    const auto path = sandbox / "a.ini";
    std::filesystem::create_directory(path);
    // The function gives 0 for success and something else for failure, the reverse of the bool
    // results above.
    EXPECT_NE(platform::WriteFileAtomically(path, "[s]\n"), 0);
    EXPECT_TRUE(platform::IsDirectory(path));
}

} // namespace
