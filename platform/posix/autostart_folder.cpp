#include "posix/autostart_folder.h"

#include "platform/file.h"
#include "posix/desktop_entry.h"
#include "posix/unique_fd.h"
#include "posix/xdg.h"

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

namespace platform::posix {

namespace {

// The Exec value of the file's [Desktop Entry] group.
std::optional<std::string> ExecOf(const std::string& text)
{
    std::istringstream lines(text);
    bool inEntry = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[')
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.compare(0, 5, "Exec=") == 0)
            return line.substr(5);
    }
    return std::nullopt;
}

} // namespace

bool AutostartFolder::Write(const std::string& name, const std::vector<std::string>& command) const
{
    const auto path = EntryPath(name);
    const auto exec = ExecValue(command);
    if (!path || !exec || !MakeFolders(path_))
        return false;
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=" + EscapeEntryString(name) + "\n"
                              "Exec=" + *exec + "\n"
                              "Terminal=false\n";
    return WriteFileAtomically(*path, entry) == 0;
}

std::optional<std::vector<std::string>> AutostartFolder::Command(const std::string& name) const
{
    const auto path = EntryPath(name);
    if (!path)
        return std::nullopt;
    int error = 0;
    const FilePtr file = OpenForReading(*path, error);
    if (!file)
        return std::nullopt;
    const auto text = ReadWholeFile(file.get());
    const auto exec = text ? ExecOf(*text) : std::nullopt;
    return exec ? ParseExecValue(*exec) : std::nullopt;
}

bool AutostartFolder::Remove(const std::string& name) const
{
    const auto path = EntryPath(name);
    return path && unlink(path->c_str()) == 0;
}

bool AutostartFolder::Sync() const
{
    // Entries are written whole and synced; what remains is the folder's
    // record of their names.
    const UniqueFd folder(open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder && fsync(folder.get()) == 0;
}

std::optional<std::string> AutostartFolder::EntryPath(const std::string& name) const
{
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return std::nullopt;
    return path_ + "/" + name + ".desktop";
}

std::string AutostartFolderPath()
{
    return XdgConfigHome() + "/autostart";
}

} // namespace platform::posix
