#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

// An open registry key; closing it is the object's end. String values only,
// which is all the program stores.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;

    // RegSetValueEx with a string; false when the value could not be written.
    virtual bool SetString(const std::string& name, const std::string& data) = 0;
    // The value's data, or nothing when the value is missing or not a string.
    virtual std::optional<std::string> GetString(const std::string& name) const = 0;
    // RegDeleteValue; false when there was nothing to delete or it was refused.
    virtual bool DeleteValue(const std::string& name) = 0;
    // RegFlushKey: the key's values are on disk when it returns true.
    virtual bool Flush() = 0;
};

// RegCreateKeyEx with full access: opens the key, creating it when missing.
// Null when it can be neither opened nor created.
std::unique_ptr<RegistryKey> CreateRegistryKey(RegistryRoot root, std::string_view subKey);

// RegOpenKeyEx with full access: null when the key is missing or may not be
// opened.
std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot root, std::string_view subKey);

} // namespace platform
