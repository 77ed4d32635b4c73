// The program's lock as a file: where it lives, and that no program started
// while it is held keeps holding it.
#include "platform/program_lock.h"
#include "posix/process.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

using platform::TakeProgramLock;
using platform::posix::ChildProcess;
using testing_support::Sandbox;
using testing_support::ScopedEnv;

namespace {

using namespace std::chrono_literals;

TEST(ProgramLockFile, LivesInTheUsersConfigurationFolder)
{
    Sandbox sandbox;
    const ScopedEnv config("XDG_CONFIG_HOME", sandbox / "config");
    EXPECT_EQ(platform::ProgramLockName(), sandbox / "config/morvelant/lock");
    int error = 0;
    EXPECT_TRUE(TakeProgramLock(0ms, error));
    EXPECT_TRUE(std::filesystem::exists(sandbox / "config/morvelant/lock"));
}

// A swaybg started by a change run outlives it; the lock must not. The
// system closes the child's copy of the lock a moment after its start has
// returned, so the test waits a little for the lock.
TEST(ProgramLockFile, ProgramStartedMeanwhileDoesNotKeepIt)
{
    Sandbox sandbox;
    const ScopedEnv config("XDG_CONFIG_HOME", sandbox / "config");
    int error = 0;
    auto lock = TakeProgramLock(0ms, error);
    ASSERT_TRUE(lock) << error;
    ChildProcess child = ChildProcess::Start({"sleep", "30"});
    ASSERT_TRUE(child);
    lock.reset();
    EXPECT_TRUE(TakeProgramLock(5s, error)) << "the child holds the lock";
}

TEST(ProgramLockFile, FolderThatCannotBeMadeIsAnError)
{
    Sandbox sandbox;
    const ScopedEnv config("XDG_CONFIG_HOME", sandbox.Write("config", "a file"));
    int error = 0;
    EXPECT_FALSE(TakeProgramLock(0ms, error));
    EXPECT_EQ(error, ENOTDIR);
}

} // namespace
