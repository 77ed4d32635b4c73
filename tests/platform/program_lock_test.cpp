// The program's lock between two holders, on each system with its own lock: a
// file lock elsewhere, a named mutex on Windows. The holders are threads of
// the test; each takes the lock as a run of the program does.
#include "platform/program_lock.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using platform::ProgramLock;
using platform::TakeProgramLock;
using testing_support::Sandbox;
using testing_support::ScopedEnv;

namespace {

using namespace std::chrono_literals;

class ProgramLockTest : public testing::Test {
protected:
    Sandbox sandbox;
    ScopedEnv config{"XDG_CONFIG_HOME", sandbox / "config"};

    // Holds the lock on a thread of its own until `release` is set.
    std::thread Holder(std::promise<void>& taken, std::future<void> release)
    {
        return std::thread([&taken, release = std::move(release)] {
            int error = 0;
            const auto lock = TakeProgramLock(0ms, error);
            if (!lock) {
                taken.set_exception(std::make_exception_ptr(std::runtime_error("the first holder got nothing")));
                return;
            }
            taken.set_value();
            release.wait();
        });
    }
};

TEST_F(ProgramLockTest, SecondHolderWaitsUpToItsLimitAndGetsItOnceReleased)
{
    std::promise<void> taken;
    std::promise<void> release;
    std::thread first = Holder(taken, release.get_future());
    taken.get_future().get();

    int error = -1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(TakeProgramLock(300ms, error)) << "two holders at once";
    EXPECT_EQ(error, 0) << "a lock held elsewhere is no error";
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms) << "it waited for its limit";

    // Released a moment after the second one began to wait: it gets the lock
    // then, well before its limit.
    auto second = std::async(std::launch::async, [] {
        int waitError = 0;
        const auto begin = std::chrono::steady_clock::now();
        const bool got = TakeProgramLock(30s, waitError) != nullptr;
        return std::make_pair(got, std::chrono::steady_clock::now() - begin);
    });
    std::this_thread::sleep_for(200ms);
    release.set_value();
    first.join();
    const auto [got, waited] = second.get();
    EXPECT_TRUE(got);
    EXPECT_LT(waited, 10s);
}

} // namespace
