#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The system's private-profile (INI file) functions, under names of our own:
// <windows.h> makes the system's names macros for its A and W variants.

// The buffer size that brings back whole every value this program writes: the
// system's own limit where its profile functions impose one, none elsewhere.
extern const std::size_t kProfileReadSize;

// Reads one value. Missing files, sections and keys give `defaultValue`; the
// result is cut to `size - 1` bytes, as the system's fixed buffer would, but
// never inside a character.
std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::size_t size, const std::string& path);

// Writes key=value into section, creating the file, the section or the key as
// needed. A null key removes the whole section, a null value removes the key,
// and all three null ask the system to write out any cached copy. Returns false
// when the file could not be written; it is then left as it was.
bool WriteIniString(const char* section, const char* key, const char* value, const std::string& path);

// Holds one version of a file while it lives: reads of that file see it and
// writes to it land in it, so that a run of reads sees one consistent file and
// a run of writes reaches the disk together. Commit() replaces the file whole,
// or leaves it exactly as it was; writes not committed are dropped.
class ProfileBatch {
public:
    explicit ProfileBatch(const std::string& path);
    ~ProfileBatch();
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;

    bool Commit();

private:
    std::string path_;
    bool active_ = false;
};

} // namespace platform
