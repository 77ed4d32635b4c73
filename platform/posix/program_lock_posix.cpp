// The lock is a flock on a file in the user's own configuration folder, where
// the registry file and a per-user copy of the settings live too: every run
// of the same user reaches it, from a session, a terminal without one, cron or
// a systemd timer, whatever program copy runs.
#include "platform/program_lock.h"

#include "platform/file.h"
#include "posix/unique_fd.h"
#include "posix/xdg.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>

#include <cerrno>

namespace platform {

namespace {

class FileLock final : public ProgramLock {
public:
    explicit FileLock(posix::UniqueFd fd) : fd_(std::move(fd)) {}

private:
    // Closing the file releases the lock.
    posix::UniqueFd fd_;
};

} // namespace

std::string ProgramLockName()
{
    return posix::ProgramFolder(posix::XdgConfigHome()) + "/lock";
}

std::unique_ptr<ProgramLock> TakeProgramLock(std::chrono::milliseconds limit, int& error)
{
    error = 0;
    MakeFolders(posix::ProgramFolder(posix::XdgConfigHome()));
    const std::string path = ProgramLockName();
    // Read-only is enough to lock; close-on-exec, so that no program started
    // meanwhile (a swaybg that stays) keeps holding it.
    posix::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600));
    if (!fd) {
        error = errno;
        return nullptr;
    }
    // flock cannot wait with a limit: it is asked again until the limit.
    constexpr std::chrono::milliseconds kRetry(20);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = errno;
            return nullptr;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        poll(nullptr, 0, static_cast<int>(kRetry.count()));
    }
    return std::make_unique<FileLock>(std::move(fd));
}

} // namespace platform
