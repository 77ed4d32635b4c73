#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// INI files as the system's private-profile functions read and write them,
// under names of our own: <windows.h> makes the system's names macros for its
// A and W variants.

// The buffer size that brings back whole every value this program writes: the
// system's own limit where its profile functions impose one, none elsewhere.
extern const std::size_t kProfileReadSize;

// Reads one value. Missing files, sections and keys give `defaultValue`; the
// result is cut to `size - 1` bytes, as the system's fixed buffer would, but
// never inside a character.
std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::size_t size, const std::string& path);

// Writes key=value into section, creating the file, the section or the key as
// needed. Returns false when the file could not be written, or when a name or
// the value holds a line break; the file is then left as it was.
bool WriteIniString(std::string_view section, std::string_view key, std::string_view value, const std::string& path);

// Asks the system to write out any copy of the file it keeps in memory.
void FlushIniFile(const std::string& path);

// One version of a file, taken when the batch is made: its reads see that
// version with the batch's own writes, so that a run of reads sees one
// consistent file, and Commit() puts the writes in the file together,
// replacing it whole, or leaves it exactly as it was. Writes not committed are
// dropped. Nothing else sees the batch: the free functions above go to the
// file itself.
class ProfileBatch {
public:
    explicit ProfileBatch(const std::string& path);
    ~ProfileBatch();
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;

    // As ReadIniString, on the batch's version; on the file itself when the
    // batch could not take one.
    std::string Read(std::string_view section, std::string_view key, std::string_view defaultValue,
                     std::size_t size) const;
    // As WriteIniString, into the batch; false also when the batch could not
    // take a version of the file or was committed already.
    bool Write(std::string_view section, std::string_view key, std::string_view value);
    // Removes the section with all its keys and the lines among them; false as
    // for Write.
    bool EraseSection(std::string_view section);
    bool Commit();

private:
    // The version the batch holds, in each system's own form; null when none
    // could be taken.
    struct Version;

    std::string path_;
    std::unique_ptr<Version> version_;
};

} // namespace platform
