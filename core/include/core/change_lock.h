#pragma once

#include "platform/program_lock.h"

#include <chrono>
#include <memory>

namespace core {

// Held while the program changes anything of the user's: a change run from
// its first read of the settings to its last write and the desktop's call, a
// picture set from the window, a save, the removal of the autostart entry.
// Two runs of the program (the log-on's change run and the daily timer's, a
// save in the window) then take turns instead of mixing their reads and
// writes: the second waits for the first to end and sees what it did.
class ChangeLock {
public:
    // How long a run waits for another one that holds the lock.
    static constexpr std::chrono::seconds kLimit{60};

    // Waits for the lock, up to `limit`; raises core::Error when another run
    // still holds it then, or when the lock cannot be reached.
    explicit ChangeLock(std::chrono::seconds limit = kLimit);

private:
    std::unique_ptr<platform::ProgramLock> held_;
};

} // namespace core
