/*
 * Closes the owned descriptor on destruction or reassignment; -1 marks an empty owner, which
 * closes nothing.
 */
#include "posix/unique_fd.h"

#include <unistd.h>

namespace platform::posix {

UniqueFd::~UniqueFd()
{
    if (fd_ >= 0)
        close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its dead number.
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

int UniqueFd::Release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

} // namespace platform::posix
