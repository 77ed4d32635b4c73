#include "profile.h"
#include "replace_file.h"

#include <windows.h>

#include <cstring>
#include <map>

namespace platform {

namespace {

// Settings files with a batch in progress, and the copies their writes go to.
std::map<std::string, std::string>& Batches()
{
    static std::map<std::string, std::string> batches;
    return batches;
}

const std::string& Target(const std::string& path)
{
    const auto batch = Batches().find(path);
    return batch == Batches().end() ? path : batch->second;
}

// A line break inside a value would turn the rest of it into lines of its own.
bool HasLineBreak(const char* text)
{
    return text && std::strpbrk(text, "\r\n");
}

std::string FolderOf(const std::string& path)
{
    const auto cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

} // namespace

// The buffer the settings have always been read with; paths here are far shorter.
const std::size_t kProfileReadSize = 2048;

std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::size_t size, const std::string& path)
{
    std::string value(size, '\0');
    const DWORD length = ::GetPrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                                    std::string(defaultValue).c_str(), value.data(),
                                                    static_cast<DWORD>(size), Target(path).c_str());
    value.resize(length);
    // A cut inside a multi-byte character leaves a NUL where it was.
    value.resize(std::strlen(value.c_str()));
    return value;
}

bool WriteIniString(const char* section, const char* key, const char* value, const std::string& path)
{
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    return ::WritePrivateProfileStringA(section, key, value, Target(path).c_str()) != 0;
}

ProfileBatch::ProfileBatch(const std::string& path)
    : path_(path)
{
    char copy[MAX_PATH];
    if (GetTempFileNameA(FolderOf(path).c_str(), "mvl", 0, copy) == 0)
        return;
    if (!CopyFileA(path.c_str(), copy, FALSE) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        DeleteFileA(copy);
        return;
    }
    Batches()[path] = copy;
    active_ = true;
}

ProfileBatch::~ProfileBatch()
{
    if (!active_)
        return;
    DeleteFileA(Batches().at(path_).c_str());
    Batches().erase(path_);
}

bool ProfileBatch::Commit()
{
    if (!active_)
        return false;
    const std::string copy = Batches().at(path_);
    Batches().erase(path_);
    active_ = false;
    // Writes out the system's cached copy before the file is put in place.
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, copy.c_str());
    const bool replaced = ReplaceWith(path_, copy);
    if (!replaced)
        DeleteFileA(copy.c_str());
    return replaced;
}

} // namespace platform
