#include "platform/profile.h"

#include "win32/replace_file.h"

#include <windows.h>

#include <cstring>
#include <memory>

namespace platform {

namespace {

// A line break inside a value would turn the rest of it into lines of its own.
bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string FolderOf(const std::string& path)
{
    const auto cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

std::string ReadFrom(const std::string& file, std::string_view section, std::string_view key,
                     std::string_view defaultValue, std::size_t size)
{
    std::string value(size, '\0');
    const DWORD length = ::GetPrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                                    std::string(defaultValue).c_str(), value.data(),
                                                    static_cast<DWORD>(size), file.c_str());
    value.resize(length);
    // A cut inside a multi-byte character leaves a NUL where it was.
    value.resize(std::strlen(value.c_str()));
    return value;
}

bool WriteTo(const std::string& file, std::string_view section, std::string_view key, std::string_view value)
{
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    return ::WritePrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                        std::string(value).c_str(), file.c_str())
           != 0;
}

// The system's call with a null key removes the whole section.
bool EraseSectionOf(const std::string& file, std::string_view section)
{
    if (HasLineBreak(section))
        return false;
    return ::WritePrivateProfileStringA(std::string(section).c_str(), nullptr, nullptr, file.c_str()) != 0;
}

} // namespace

// The buffer the settings have always been read with; paths here are far shorter.
const std::size_t kProfileReadSize = 2048;

std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::size_t size, const std::string& path)
{
    return ReadFrom(path, section, key, defaultValue, size);
}

bool WriteIniString(std::string_view section, std::string_view key, std::string_view value, const std::string& path)
{
    return WriteTo(path, section, key, value);
}

// The system's call with every argument but the file null.
void FlushIniFile(const std::string& path)
{
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

// A copy of the file beside it, which the system's functions read and write
// until it takes the file's place.
struct ProfileBatch::Version {
    std::string copy;
};

ProfileBatch::ProfileBatch(const std::string& path) : path_(path)
{
    char copy[MAX_PATH];
    if (GetTempFileNameA(FolderOf(path).c_str(), "mvl", 0, copy) == 0)
        return;
    if (!CopyFileA(path.c_str(), copy, FALSE) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        DeleteFileA(copy);
        return;
    }
    version_ = std::make_unique<Version>(Version{copy});
}

ProfileBatch::~ProfileBatch()
{
    if (version_)
        DeleteFileA(version_->copy.c_str());
}

std::string ProfileBatch::Read(std::string_view section, std::string_view key, std::string_view defaultValue,
                               std::size_t size) const
{
    return ReadFrom(version_ ? version_->copy : path_, section, key, defaultValue, size);
}

bool ProfileBatch::Write(std::string_view section, std::string_view key, std::string_view value)
{
    return version_ && WriteTo(version_->copy, section, key, value);
}

bool ProfileBatch::EraseSection(std::string_view section)
{
    return version_ && EraseSectionOf(version_->copy, section);
}

bool ProfileBatch::Commit()
{
    if (!version_)
        return false;
    const std::unique_ptr<Version> version = std::move(version_);
    // The system's cached copy goes out before the file is put in place.
    FlushIniFile(version->copy);
    const bool replaced = ReplaceWith(path_, version->copy);
    if (!replaced)
        DeleteFileA(version->copy.c_str());
    return replaced;
}

} // namespace platform
