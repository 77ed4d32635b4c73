#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace platform {

// One lock for every run of the program by the same user: a run that holds it
// is the only one reading and writing the user's settings, desktop style
// values, wallpaper and autostart entry, so that runs take turns rather than
// interleave. Released when the object ends, or when its process ends, even
// by a crash.
class ProgramLock {
public:
    virtual ~ProgramLock() = default;
};

// Waits up to `limit` for the lock. Null when another run still holds it
// then (`error` 0), or when it cannot be reached at all (`error` set to a
// code for SystemErrorMessage).
std::unique_ptr<ProgramLock> TakeProgramLock(std::chrono::milliseconds limit, int& error);

// What the lock is, for messages: its file, or the system object's name.
std::string ProgramLockName();

} // namespace platform
