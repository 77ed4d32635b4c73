// The change lock as a run of the program meets it: held by another run
// (here a thread of the test), it waits up to its limit and then says so.
#include "core/change_lock.h"
#include "core/error.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using core::ChangeLock;
using testing_support::Sandbox;
using testing_support::ScopedEnv;

namespace {

TEST(ChangeLock, HeldByAnotherRunPastTheLimitIsAnErrorThatSaysSo)
{
    Sandbox sandbox;
    const ScopedEnv config("XDG_CONFIG_HOME", sandbox / "config");
    std::promise<void> taken;
    std::promise<void> release;
    std::thread other([&taken, released = release.get_future()] {
        const ChangeLock held;
        taken.set_value();
        released.wait();
    });
    taken.get_future().wait();
    try {
        const ChangeLock waiting(std::chrono::seconds(1));
        ADD_FAILURE() << "two runs held the lock at once";
    } catch (const core::Error& error) {
        EXPECT_STREQ(error.what(),
                     "Another run of Morvelant has been changing the wallpaper or the settings for 1 s; "
                     "nothing was changed");
    }
    release.set_value();
    other.join();
    EXPECT_NO_THROW(ChangeLock{std::chrono::seconds(1)});
}

} // namespace
