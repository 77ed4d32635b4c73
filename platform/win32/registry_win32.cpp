/*
 * Opens or creates registry keys and hands each out as an object that owns its handle and works on
 * string values. Opening, creating and SetString record their result through Succeeded in a
 * per-thread code, which LastRegistryError returns until the next such call on that thread
 * overwrites it. Reads, deletions and flushes leave that code as it was.
 */
#include "win32/registry_win32.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace platform {

namespace {

thread_local long lastError = ERROR_SUCCESS;

// Records how an opening, creation or write ended; true when it succeeded.
bool Succeeded(LONG result)
{
    lastError = result;
    return result == ERROR_SUCCESS;
}

class Win32RegistryKey final : public RegistryKey {
public:
    explicit Win32RegistryKey(HKEY key) : key_(key) {}
    ~Win32RegistryKey() override { RegCloseKey(key_); }
    Win32RegistryKey(const Win32RegistryKey&) = delete;
    Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

    bool SetString(const std::string& name, const std::string& data) override
    {
        // The terminating zero is part of the data.
        return Succeeded(RegSetValueExA(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                        static_cast<DWORD>(data.size() + 1)));
    }

    std::optional<std::string> GetString(const std::string& name) const override
    {
        DWORD type = 0;
        DWORD size = 0;
        // Asks for type and size alone, so a value that is not REG_SZ is turned down before a
        // buffer is made.
        if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
            return std::nullopt;
        std::string data(size, '\0');
        // A value that has grown since the first query no longer fits, and the read gives nothing.
        if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size)
            != ERROR_SUCCESS)
            return std::nullopt;
        // The size counts a stored terminating zero: "abc" comes as 4 bytes and is cut to 3.
        data.resize(std::strlen(data.c_str()));
        return data;
    }

    bool DeleteValue(const std::string& name) override { return RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS; }

    bool Flush() override { return RegFlushKey(key_) == ERROR_SUCCESS; }

private:
    HKEY key_;
};

HKEY RootKey(RegistryRoot root)
{
    return root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

} // namespace

std::unique_ptr<RegistryKey> CreateRegistryKey(RegistryRoot root, std::string_view subKey)
{
    HKEY key = nullptr;
    // A key that already exists is opened with its values kept.
    if (!Succeeded(RegCreateKeyExA(RootKey(root), std::string(subKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, &key, nullptr)))
        return nullptr;
    return std::make_unique<Win32RegistryKey>(key);
}

std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot root, std::string_view subKey)
{
    HKEY key = nullptr;
    if (!Succeeded(RegOpenKeyExA(RootKey(root), std::string(subKey).c_str(), 0, KEY_ALL_ACCESS, &key)))
        return nullptr;
    return std::make_unique<Win32RegistryKey>(key);
}

long LastRegistryError()
{
    return lastError;
}

std::optional<std::string> ReadRegistryString(RegistryRoot root, std::string_view subKey, const std::string& name)
{
    HKEY key = nullptr;
    // Bypasses Succeeded, so a refusal recorded earlier can still be asked for afterwards.
    if (RegOpenKeyExA(RootKey(root), std::string(subKey).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    // The temporary closes the key once the string has been read.
    return Win32RegistryKey(key).GetString(name);
}

} // namespace platform
