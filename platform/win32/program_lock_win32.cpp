// The lock is a named mutex in the user's session. Its owner is the thread
// that took it, which releases it; a run that ended without releasing it
// leaves it abandoned, and the next run takes it over.
#include "platform/program_lock.h"

#include <windows.h>

namespace platform {

namespace {

constexpr const char* kMutexName = "Local\\Morvelant.Lock";

class MutexLock final : public ProgramLock {
public:
    explicit MutexLock(HANDLE mutex) : mutex_(mutex) {}
    ~MutexLock() override
    {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    HANDLE mutex_;
};

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

} // namespace

std::string ProgramLockName()
{
    return kMutexName;
}

std::unique_ptr<ProgramLock> TakeProgramLock(std::chrono::milliseconds limit, int& error)
{
    error = 0;
    std::unique_ptr<void, HandleCloser> mutex(CreateMutexA(nullptr, FALSE, kMutexName));
    if (!mutex) {
        error = static_cast<int>(GetLastError());
        return nullptr;
    }
    switch (WaitForSingleObject(mutex.get(), static_cast<DWORD>(limit.count()))) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
        return std::make_unique<MutexLock>(mutex.release());
    case WAIT_TIMEOUT:
        return nullptr;
    default:
        error = static_cast<int>(GetLastError());
        return nullptr;
    }
}

} // namespace platform
