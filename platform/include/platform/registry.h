#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The system's store of settings as keys below two roots: the current user's
// and the machine's.
enum class RegistryRoot { CurrentUser, LocalMachine };

// An open key; closing it is the object's end. String values only, which is
// all the program stores.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;

    // Writes a string value, replacing one of the same name; false when it
    // could not be written.
    virtual bool SetString(const std::string& name, const std::string& data) = 0;
    // The value's data, or nothing when the value is missing or not a string.
    virtual std::optional<std::string> GetString(const std::string& name) const = 0;
    // False when there was nothing to delete or it was refused.
    virtual bool DeleteValue(const std::string& name) = 0;
    // Puts the key's values on disk; true once they are there.
    virtual bool Flush() = 0;
};

// Opens a key for reading and writing, creating it when missing. Null when
// it can be neither opened nor created.
std::unique_ptr<RegistryKey> CreateRegistryKey(RegistryRoot root, std::string_view subKey);

// Opens an existing key for reading and writing: null when the key is missing
// or may not be opened so.
std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot root, std::string_view subKey);

} // namespace platform
