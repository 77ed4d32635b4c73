#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Whether the path names a file (after any links), or a folder. The system's
// own calls, which read the path as every other call here does.
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);

// Creates a folder and the folders above it that are missing; true when it
// exists afterwards.
bool MakeFolders(const std::string& folder);

// Opens a file for reading, letting others read it but not write it meanwhile.
// On failure returns null and sets `error` to a code for SystemErrorMessage.
// A folder is refused: it has no contents to read.
FilePtr OpenForReading(const std::string& path, int& error);

// The rest of an open file, read to its end; nothing when a read fails.
std::optional<std::string> ReadWholeFile(std::FILE* file);
// A whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A file written beside its final place and put there whole by Commit(), so
// that a crash, a full disk or an error leaves the old file as it was. The
// temporary file is removed unless committed; where the system allows, it has
// no name until Commit(), so that even a killed program leaves nothing behind,
// and what a killed program did leave is removed by the next write of the same
// file. A path that is a symbolic link keeps the link: the file it leads to is
// the one replaced.
class AtomicFile {
public:
    // Synced files reach the disk before they take the old one's place, so
    // even a crash right after leaves one or the other whole; files that can
    // be made again skip that wait.
    enum class Durability { Synced, Unsynced };

    explicit AtomicFile(std::string path, Durability durability = Durability::Synced);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // 0 once the temporary file is open, else the code of the failure.
    int error() const { return error_; }
    const std::string& path() const { return path_; }

    bool Write(std::string_view data);
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    // Reserves the file's final size up front, so a full disk shows at once.
    bool Reserve(std::uint64_t size);
    // Flushes to disk when synced, keeps the replaced file's permissions and
    // renames the temporary over the final path. Sets error() on failure.
    bool Commit();

private:
    std::string path_;
    std::string target_;   // the file replaced: the path, or where its links lead
    std::string tempPath_; // empty while the temporary file has no name
    Durability durability_;
    std::intptr_t handle_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

// Replaces a file's contents whole through an AtomicFile. Returns the code of
// the failure, 0 on success.
int WriteFileAtomically(const std::string& path, std::string_view contents);

} // namespace platform
