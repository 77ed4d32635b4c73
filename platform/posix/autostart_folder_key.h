#pragma once

#include "platform/registry.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::posix {

// The Run key, where Windows finds the programs to start at log-on, is the
// freedesktop autostart folder here: each value is a desktop entry file named
// after it, whose Exec line runs the value's command line.
class AutostartFolderKey final : public RegistryKey {
public:
    explicit AutostartFolderKey(std::string folder) : folder_(std::move(folder)) {}

    // Writes <folder>/<name>.desktop whole, replacing the file in one step.
    bool SetString(const std::string& name, const std::string& data) override;
    // The command line the entry runs.
    std::optional<std::string> GetString(const std::string& name) const override;
    bool DeleteValue(const std::string& name) override;
    bool Flush() override;

private:
    std::optional<std::string> EntryPath(const std::string& name) const;

    std::string folder_;
};

// Whether a key path names the Run key of the local machine: letter case and
// a trailing backslash do not matter.
bool IsRunKey(RegistryRoot root, std::string_view subKey);

// $XDG_CONFIG_HOME/autostart (~/.config/autostart when unset).
std::string AutostartFolder();

// The key on the autostart folder; Create makes the folder when missing, Open
// gives nothing when it does not exist. Nothing when it cannot be made.
std::unique_ptr<RegistryKey> CreateAutostartFolderKey();
std::unique_ptr<RegistryKey> OpenAutostartFolderKey();

} // namespace platform::posix
