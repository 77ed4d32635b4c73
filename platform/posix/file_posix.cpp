#include "platform/file.h"

#include "posix/read_link.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>

namespace platform {

namespace {

int Fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a chain of symbolic links ends; the path itself when it is none.
// Nothing when the chain loops.
std::optional<std::string> LinkTarget(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        const auto target = posix::ReadLink(path);
        if (!target)
            return path;
        path = target->front() == '/' ? *target : FolderOf(path) + *target;
    }
    return std::nullopt;
}

// Temporary names carry the writer's process id, ".<name>.<pid>.XXXXXX", so
// that those of a process that is gone can be told from those in use.
std::string TempPrefixFor(const std::string& target)
{
    return "." + NameOf(target) + ".";
}

std::string TempPathFor(const std::string& target)
{
    return FolderOf(target) + TempPrefixFor(target) + std::to_string(getpid()) + ".XXXXXX";
}

// Removes the temporary files of this target left by processes no longer
// running (killed before they could remove them).
void SweepStaleTemps(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.empty() ? "." : folder.c_str()), closedir);
    if (!listing)
        return;
    const std::string prefix = TempPrefixFor(target);
    while (const dirent* entry = readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        const std::string_view rest = name.substr(prefix.size());
        const auto dot = rest.find('.');
        if (dot == std::string_view::npos || rest.size() - dot != 7)
            continue;
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + dot, pid);
        if (error != std::errc() || end != rest.data() + dot || pid <= 0)
            continue;
        if (kill(pid, 0) != 0 && errno == ESRCH)
            unlink((folder + std::string(name)).c_str());
    }
}

// A file with no name in the folder, linked in at Commit(); -1 where the file
// system or the missing /proc does not allow it.
int OpenNameless(const std::string& target)
{
    if (access("/proc/self/fd", X_OK) != 0)
        return -1;
    const std::string folder = FolderOf(target);
    return open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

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

AtomicFile::AtomicFile(std::string path, Durability durability) : path_(std::move(path)), durability_(durability)
{
    const auto target = LinkTarget(path_);
    if (!target) {
        error_ = ELOOP;
        return;
    }
    target_ = *target;
    SweepStaleTemps(target_);
    int fd = OpenNameless(target_);
    if (fd < 0) {
        tempPath_ = TempPathFor(target_);
        fd = mkostemp(tempPath_.data(), O_CLOEXEC);
    }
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
    const mode_t mode = stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    const bool synced = durability_ == Durability::Unsynced || fsync(Fd(handle_)) == 0;
    if (fchmod(Fd(handle_), mode) != 0 || !synced) {
        error_ = errno;
        return false;
    }
    if (tempPath_.empty()) {
        // The nameless file needs a name of its own first: a link cannot
        // replace an existing file, a rename can.
        std::string name = TempPathFor(target_);
        const std::string self = "/proc/self/fd/" + std::to_string(Fd(handle_));
        static unsigned counter = 0;
        for (int attempt = 0; tempPath_.empty(); ++attempt) {
            char suffix[8];
            std::snprintf(suffix, sizeof suffix, "%06x", ++counter & 0xFFFFFF);
            name.replace(name.size() - 6, 6, suffix);
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                tempPath_ = name;
            } else if (errno != EEXIST || attempt == 100) {
                error_ = errno;
                return false;
            }
        }
    }
    const int fd = Fd(handle_);
    handle_ = -1;
    if (close(fd) != 0) {
        error_ = errno;
        return false;
    }
    if (rename(tempPath_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        return false;
    }
    committed_ = true;
    return true;
}

} // namespace platform
