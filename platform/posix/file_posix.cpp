#include "file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

std::string TempPathFor(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

FilePtr OpenForReading(const std::string& path, int& error)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    error = file ? 0 : errno;
    // A folder opens here but holds no file data to read.
    struct stat info {};
    if (file && fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
        file.reset();
        error = EISDIR;
    }
    return file;
}

AtomicFile::AtomicFile(std::string path, Durability durability)
    : path_(std::move(path)), tempPath_(TempPathFor(path_)), durability_(durability)
{
    const int fd = mkostemp(tempPath_.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        tempPath_.clear();
        return;
    }
    handle_ = fd;
}

AtomicFile::~AtomicFile()
{
    if (handle_ >= 0)
        close(Fd(handle_));
    if (!committed_ && !tempPath_.empty())
        unlink(tempPath_.c_str());
}

bool AtomicFile::Write(std::string_view data)
{
    const char* next = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t written = write(Fd(handle_), next, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = pwrite(Fd(handle_), next, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return false;
        }
        next += written;
        offset += static_cast<std::uint64_t>(written);
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFile::Reserve(std::uint64_t size)
{
    const int result = posix_fallocate(Fd(handle_), 0, static_cast<off_t>(size));
    // File systems without preallocation still take the writes themselves.
    if (result != 0 && result != EOPNOTSUPP && result != EINVAL) {
        error_ = result;
        return false;
    }
    return true;
}

bool AtomicFile::Commit()
{
    struct stat old {};
    const mode_t mode = stat(path_.c_str(), &old) == 0 ? (old.st_mode & 07777)
                                                        : (0666 & ~CurrentUmask());
    const bool synced = durability_ == Durability::Unsynced || fsync(Fd(handle_)) == 0;
    if (fchmod(Fd(handle_), mode) != 0 || !synced) {
        error_ = errno;
        return false;
    }
    const int fd = Fd(handle_);
    handle_ = -1;
    if (close(fd) != 0) {
        error_ = errno;
        return false;
    }
    if (rename(tempPath_.c_str(), path_.c_str()) != 0) {
        error_ = errno;
        return false;
    }
    committed_ = true;
    return true;
}

} // namespace platform
