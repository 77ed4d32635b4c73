/*
 * Turns the platform's timed lock attempt into an object that exists only once the lock was
 * obtained.
 */
#include "core/change_lock.h"

#include "core/error.h"
#include "platform/system.h"

#include <string>

namespace core {

ChangeLock::ChangeLock(std::chrono::seconds limit)
{
    int error = 0;
    held_ = platform::TakeProgramLock(limit, error);
    // Checked before `held_`, so that an unreachable lock is not reported as another run's.
    if (error != 0)
        throw Error(FormatMessage("Cannot take the lock \"%s\". %s",
                                  {platform::ProgramLockName(), platform::SystemErrorMessage(error)}));
    if (!held_)
        throw Error(
            FormatMessage("Another run of Morvelant has been changing the wallpaper or the settings for %d s; "
                          "nothing was changed",
                          {std::to_string(limit.count())}));
}

} // namespace core
