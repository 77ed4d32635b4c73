#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

// The freedesktop autostart folder, which the desktops read at log-on: each
// entry is a desktop entry file named after it, whose Exec line runs the
// entry's command: a program and its arguments.
class AutostartFolder {
public:
    explicit AutostartFolder(std::string path) : path_(std::move(path)) {}

    // Writes <folder>/<name>.desktop whole, replacing the file in one step,
    // and makes the folder when missing. False when the name is no file name,
    // the command has no Exec line that runs it exactly (see ExecValue), or
    // the file cannot be written.
    bool Write(const std::string& name, const std::vector<std::string>& command) const;
    // The command the entry runs; nothing when it has none.
    std::optional<std::vector<std::string>> Command(const std::string& name) const;
    // False when there was no entry to delete or it was refused.
    bool Remove(const std::string& name) const;
    // Puts the folder's record of its entries' names on disk.
    bool Sync() const;

private:
    std::optional<std::string> EntryPath(const std::string& name) const;

    std::string path_;
};

// $XDG_CONFIG_HOME/autostart (~/.config/autostart when unset).
std::string AutostartFolderPath();

} // namespace platform::posix
