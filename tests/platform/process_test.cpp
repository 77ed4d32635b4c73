/*
 * Runs real programs such as sh, cat and sleep, and checks what becomes of their output, their
 * exit and their helpers. RunProcess waits and hands back one result holding outcome, exit code
 * and both streams, while ChildProcess leaves the program running under an object that owns it.
 * Helpers print their pid through the shell, so that the tests can look the process up in /proc
 * after the call has returned. The time limits tell a prompt return from one that sat out a 30
 * second sleep.
 */
#include "posix/process.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>

using namespace platform::posix;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Gone, or a zombie waiting for its new parent to reap it.
bool Ended(pid_t pid)
{
    // The entry in /proc goes once a process is reaped; the open then fails and the text stays
    // empty, which counts as ended.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name field stands in parentheses and may hold a ')' itself, so the last one is sought:
    // in "12 (a) b) Z 1" the state letter is two characters after it.
    const auto name = text.rfind(')');
    return text.empty() || (name != std::string::npos && text.substr(name + 2, 1) == "Z");
}

bool EndsWithin(pid_t pid, std::chrono::milliseconds limit)
{
    // poll with no descriptors is just a 10 ms sleep. The last look after the loop decides, so a
    // process that ends right at the deadline still counts.
    const auto deadline = Clock::now() + limit;
    while (!Ended(pid) && Clock::now() < deadline)
        poll(nullptr, 0, 10);
    return Ended(pid);
}

TEST(RunProcess, ArgumentsArriveAsTheyAreWithoutAShell)
{
    const std::vector<std::string> arguments = {"$(id)", "; rm -rf x", "*", "a b", "\"'\\", "line\nbreak", ""};
    // printf repeats its format for each argument left and turns \0 into a NUL, so every argument
    // comes back with a clear end, even one holding a line break or nothing.
    std::vector<std::string> argv = {"printf", "%s\\0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessResult result = RunProcess(argv);
    ASSERT_TRUE(result.Succeeded()) << result.errors;
    std::string expected;
    for (const std::string& argument : arguments)
        expected += argument + '\0';
    EXPECT_EQ(result.output, expected);
}

TEST(RunProcess, KeepsOutputErrorsAndExitStatusApart)
{
    const ProcessResult result = RunProcess({"sh", "-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(result.outcome, ProcessResult::Outcome::Exited);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.output, "out\n");
    EXPECT_EQ(result.errors, "err\n");
    EXPECT_FALSE(result.Succeeded());
}

TEST(RunProcess, CollectsMoreThanAPipeHolds)
{
    // More than the 65536 bytes a Linux pipe holds by default: head would block for ever if its
    // output were read only after its exit.
    const ProcessResult result = RunProcess({"head", "-c", "300000", "/dev/zero"});
    ASSERT_TRUE(result.Succeeded());
    EXPECT_EQ(result.output.size(), 300000u);
}

TEST(RunProcess, InputIsEmpty)
{
    // cat ends only at end of input, so an input left open would run into the limit and fail
    // Succeeded.
    const ProcessResult result = RunProcess({"cat"}, 5s);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(result.output, "");
}

TEST(RunProcess, MissingProgramIsNotFound)
{
    const ProcessResult result = RunProcess({"morvelant-no-such-tool"});
    EXPECT_EQ(result.outcome, ProcessResult::Outcome::NotFound);
    EXPECT_EQ(result.Describe("morvelant-no-such-tool"), "morvelant-no-such-tool is not installed");
}

TEST(RunProcess, SlowProgramIsStoppedWithWhatItStarted)
{
    const auto start = Clock::now();
    // The shell prints the pid of its sleep and then waits, so both are alive when the 300 ms run
    // out.
    const ProcessResult result = RunProcess({"sh", "-c", "sleep 30 & echo $!; wait"}, 300ms);
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(result.outcome, ProcessResult::Outcome::TimedOut);
    EXPECT_EQ(result.Describe("sh"), "sh did not finish in time and was stopped");
    ASSERT_FALSE(result.output.empty());
    EXPECT_TRUE(EndsWithin(std::stoi(result.output), 5s));
}

TEST(RunProcess, ReturnsWhenTheProgramEndsThoughAHelperKeepsItsOutputOpen)
{
    const auto start = Clock::now();
    // The sleep inherits the output pipe, so end of file would come only after 30 seconds; the
    // return has to follow the shell's own exit.
    const ProcessResult result = RunProcess({"sh", "-c", "sleep 30 & echo $!"}, 20s);
    EXPECT_LT(Clock::now() - start, 5s);
    ASSERT_TRUE(result.Succeeded());
    const pid_t helper = std::stoi(result.output);
    kill(helper, SIGKILL);
    EXPECT_TRUE(EndsWithin(helper, 5s));
}

struct DescribeCase {
    const char* name;
    const char* script;
    const char* expected;
};

class Describe : public testing::TestWithParam<DescribeCase> {};

TEST_P(Describe, NamesTheProgramAndItsFirstWords)
{
    EXPECT_EQ(RunProcess({"sh", "-c", GetParam().script}).Describe("tool"), GetParam().expected);
}

// The first row skips an empty line and a line of two blanks, and leaves out "more".
INSTANTIATE_TEST_SUITE_P(Process, Describe, testing::Values(
    DescribeCase{"FirstErrorLine", "printf '\\n  \\nNo such schema\\nmore\\n' >&2; exit 1", "tool failed: No such schema"},
    DescribeCase{"OutputWhenNoErrors", "echo refused; exit 1", "tool failed: refused"},
    DescribeCase{"ExitStatusWhenSilent", "exit 4", "tool failed: exit status 4"},
    DescribeCase{"Signal", "kill -TERM $$", "tool was ended by a signal"},
    DescribeCase{"Success", "exit 0", "tool succeeded"}
), testing_support::RowName());

TEST(ChildProcess, EndingTheObjectEndsTheProgram)
{
    pid_t pid = 0;
    {
        const ChildProcess child = ChildProcess::Start({"sleep", "30"});
        ASSERT_TRUE(child);
        pid = child.pid();
    }
    // Looked at once, without waiting: the destructor must have ended the program before it
    // returns.
    EXPECT_TRUE(Ended(pid));
}

TEST(ChildProcess, DetachedProgramKeepsRunning)
{
    ChildProcess child = ChildProcess::Start({"sleep", "30"});
    ASSERT_TRUE(child);
    const pid_t pid = child.Detach();
    {
        // The object moved into and destroyed here must no longer own the program.
        ChildProcess gone = std::move(child);
    }
    EXPECT_FALSE(Ended(pid));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace
