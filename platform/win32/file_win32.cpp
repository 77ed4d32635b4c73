/*
 * Wraps Win32 file calls for reading whole files and for replacing a file in one step. An
 * AtomicFile writes to a temporary file beside its target, and Commit swaps that into place;
 * without a successful Commit the destructor deletes it. The constructor cannot return a failure,
 * so it leaves the code in error_, where later failures also go.
 */
#include "platform/file.h"

#include "win32/replace_file.h"
#include "win32/unique_handle.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace platform {

namespace {

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// The folder a temporary file beside `path` goes to.
std::string FolderOf(const std::string& path)
{
    // The colon counts too: "C:a.ini" gives "C:", the drive's current folder.
    const auto cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

} // namespace

bool IsRegularFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDirectory(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The failure value has all bits set, the directory bit included, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FilePtr OpenForReading(const std::string& path, int& error)
{
    // Others may read the file meanwhile, but not write it.
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        // Released because the failure value is not a handle that could be closed.
        file.release();
        error = static_cast<int>(GetLastError());
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        // _open_osfhandle reports through errno, not GetLastError, so a fitting system code is set
        // here.
        error = ERROR_TOO_MANY_OPEN_FILES;
        return nullptr;
    }
    file.release(); // the descriptor owns the handle now
    FilePtr stream(_fdopen(descriptor, "rb"));
    if (!stream) {
        // Closing the descriptor also closes the handle beneath it.
        _close(descriptor);
        error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    error = 0;
    return stream;
}

AtomicFile::AtomicFile(std::string path, Durability durability) : path_(std::move(path)), durability_(durability)
{
    char temp[MAX_PATH];
    if (GetTempFileNameA(FolderOf(path_).c_str(), "mvl", 0, temp) == 0) {
        error_ = static_cast<int>(GetLastError());
        return;
    }
    // GetTempFileNameA has already created the file, so its path is noted before the open, and the
    // destructor removes it even if the open fails.
    tempPath_ = temp;
    const HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_ = static_cast<int>(GetLastError());
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

AtomicFile::~AtomicFile()
{
    if (handle_ != -1)
        CloseHandle(Handle(handle_));
    if (!committed_ && !tempPath_.empty())
        DeleteFileA(tempPath_.c_str());
}

bool AtomicFile::Write(std::string_view data)
{
    while (!data.empty()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, so long data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three full-length writes.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        if (!WriteFile(Handle(handle_), data.data(), chunk, &written, nullptr)) {
            error_ = static_cast<int>(GetLastError());
            return false;
        }
        data.remove_prefix(written);
    }
    return true;
}

bool AtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        OVERLAPPED place{};
        // The offset is split into halves: 0x100000010 becomes 0x10 in Offset and 1 in OffsetHigh.
        place.Offset = static_cast<DWORD>(offset);
        place.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!WriteFile(Handle(handle_), next, chunk, &written, &place)) {
            error_ = static_cast<int>(GetLastError());
            return false;
        }
        next += written;
        offset += written;
        size -= written;
    }
    return true;
}

bool AtomicFile::Reserve(std::uint64_t size)
{
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    // Setting the end moves the file position there, so it is put back to zero for Write to begin
    // at the start.
    const LARGE_INTEGER start{};
    if (!SetFilePointerEx(Handle(handle_), end, nullptr, FILE_BEGIN) || !SetEndOfFile(Handle(handle_))
        || !SetFilePointerEx(Handle(handle_), start, nullptr, FILE_BEGIN)) {
        error_ = static_cast<int>(GetLastError());
        return false;
    }
    return true;
}

bool AtomicFile::Commit()
{
    const bool flushed = durability_ == Durability::Unsynced || FlushFileBuffers(Handle(handle_));
    // The handle shares nothing, so it must be closed before the file can be moved; -1 keeps the
    // destructor from closing it twice.
    CloseHandle(Handle(handle_));
    handle_ = -1;
    if (!flushed) {
        error_ = static_cast<int>(GetLastError());
        return false;
    }
    if (!ReplaceWith(path_, tempPath_)) {
        error_ = static_cast<int>(GetLastError());
        return false;
    }
    committed_ = true;
    return true;
}

} // namespace platform
