/*
 * Checks how a command line is written to and read from the Exec value of a desktop entry.
 * ExecValue turns arguments into the value or gives nothing, and ParseExecValue goes the other
 * way. The first table is run in both directions, so its rows must be exactly what the writer
 * produces; the other two hold arguments that cannot be written and lines that the writer would
 * not produce itself.
 */
#include "posix/desktop_entry.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

using namespace platform::posix;
using Arguments = std::vector<std::string>;

namespace {

struct ExecCase {
    const char* name;
    Arguments arguments;
    // Two layers of escapes lie on top of each other here, quoting inside and the file's string
    // escapes outside, and the C++ literal adds a third.
    std::string exec; // as it stands in the file after "Exec="
};

class Exec : public testing::TestWithParam<ExecCase> {};

TEST_P(Exec, IsWrittenByTheDesktopEntryRules)
{
    EXPECT_EQ(ExecValue(GetParam().arguments), GetParam().exec);
}

// For the row with a percent sign in the program this also means that the env put in front is
// taken off again.
TEST_P(Exec, ReadsBackAsTheSameArguments)
{
    EXPECT_EQ(ParseExecValue(GetParam().exec), GetParam().arguments);
}

// In the Backslash row the one backslash of the path is doubled by the quoting and doubled again
// as a string escape, so four stand in the file and eight in the literal. A line break needs the
// string escape alone, hence a single backslash before its n. A percent sign is doubled anywhere,
// but only one in the program brings in env.
INSTANTIATE_TEST_SUITE_P(DesktopEntry, Exec, testing::Values(
    ExecCase{"Plain", {"/usr/bin/morvelant", "/zmien"}, "/usr/bin/morvelant /zmien"},
    ExecCase{"Spaces", {"/opt/My Apps/morvelant", "/zmien"}, "\"/opt/My Apps/morvelant\" /zmien"},
    // The worked example of the format, behind env for the % in the program.
    ExecCase{"QuotesDollarPercent", {"/home/jan/My \"Best\" $apps 100%/tapeta", "/zmien"},
             "env \"/home/jan/My \\\\\"Best\\\\\" \\\\$apps 100%%/tapeta\" /zmien"},
    ExecCase{"Backslash", {"/a\\b/p", "/zmien"}, "\"/a\\\\\\\\b/p\" /zmien"},
    ExecCase{"Backtick", {"/a`b/p", "/zmien"}, "\"/a\\\\`b/p\" /zmien"},
    ExecCase{"SingleQuote", {"/it's/p", "/zmien"}, "\"/it's/p\" /zmien"},
    ExecCase{"Hash", {"/a#b/p", "/zmien"}, "\"/a#b/p\" /zmien"},
    ExecCase{"Globs", {"/a*b?/[c]/p"}, "\"/a*b?/[c]/p\""},
    ExecCase{"Tilde", {"/~x/p"}, "\"/~x/p\""},
    ExecCase{"LineBreakAndTab", {"/a\nb\tc/p", "/zmien"}, "\"/a\\nb\\tc/p\" /zmien"},
    ExecCase{"PercentOnlyInArgument", {"/p", "50%"}, "/p 50%%"},
    ExecCase{"EqualsInArgument", {"/p", "a=b"}, "/p a=b"},
    ExecCase{"EmptyArgument", {"/p", ""}, "/p \"\""},
    ExecCase{"Utf8", {"/home/zażółć/morvelant", "/zmien"}, "/home/zażółć/morvelant /zmien"}
), testing_support::RowName());

struct RefusedCase {
    const char* name;
    Arguments arguments;
};

class ExecRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(ExecRefused, GivesNothing)
{
    EXPECT_FALSE(ExecValue(GetParam().arguments));
}

// An equals sign is refused in the program only; "a=b" as an argument is written in the first
// table. Control characters fail unless they have an escape, as line break and tab do.
INSTANTIATE_TEST_SUITE_P(DesktopEntry, ExecRefused, testing::Values(
    RefusedCase{"EqualsInProgram", {"/opt/a=b/morvelant", "/zmien"}},
    RefusedCase{"EqualsInProgramWithPercent", {"/opt/a=b%/morvelant"}},
    RefusedCase{"ControlCharacter", {"/opt/a\x01/morvelant"}},
    // Latin-1 and broken UTF-8 names, which the desktop's reader would refuse the entry for.
    RefusedCase{"Latin1Program", {"/home/zo\xEB/morvelant", "/zmien"}},
    RefusedCase{"CutUtf8Program", {"/opt/\xC5/morvelant"}},
    RefusedCase{"OverlongUtf8Program", {"/opt/\xC0\xAF/morvelant"}},
    RefusedCase{"SurrogateInProgram", {"/opt/\xED\xA0\x80/morvelant"}},
    RefusedCase{"Latin1Argument", {"/p", "\xE9"}},
    RefusedCase{"NoProgram", {}},
    RefusedCase{"EmptyProgram", {"", "/zmien"}}
), testing_support::RowName());

struct ParseCase {
    const char* name;
    std::string exec;
    // Holds std::nullopt where the whole line must be refused instead of being read in part.
    std::optional<Arguments> expected;
};

class ExecParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ExecParse, ReadsLinesWrittenElsewhere)
{
    EXPECT_EQ(ParseExecValue(GetParam().exec), GetParam().expected);
}

// In UnknownQuotedEscape the file holds two backslashes and an n: the string layer makes one
// backslash of the two, and the quoting layer then meets a backslash before n, which it does not
// know. Env is dropped only when the program after it has a percent sign, so "env /p" keeps it.
INSTANTIATE_TEST_SUITE_P(DesktopEntry, ExecParse, testing::Values(
    // \s is a space of the string value, which the command line then splits at.
    ParseCase{"SpaceEscapeSplits", "/a\\sb /zmien", Arguments{"/a", "b", "/zmien"}},
    ParseCase{"ExtraSpaces", "  /p   /zmien ", Arguments{"/p", "/zmien"}},
    ParseCase{"EnvKeptWithoutPercent", "env /p", Arguments{"env", "/p"}},
    ParseCase{"FieldCode", "/p %f", std::nullopt},
    ParseCase{"UnclosedQuote", "\"/p /zmien", std::nullopt},
    ParseCase{"UnknownQuotedEscape", "\"/p\\\\n\"", std::nullopt},
    ParseCase{"UnknownStringEscape", "/p\\x", std::nullopt},
    ParseCase{"Empty", "", std::nullopt}
), testing_support::RowName());

} // namespace
