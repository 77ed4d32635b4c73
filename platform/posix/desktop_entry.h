#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// The value of a desktop entry's Exec key, as it stands in the file, that runs
// the program with these arguments: arguments with reserved characters in
// double quotes with ", `, $ and \ escaped, every % doubled, and the line then
// escaped as a string value. A program path with % goes behind `env`, because
// GLib and systemd look the program up before they undo the doubling. Nothing
// for a program path with "=", which the format forbids, or an argument with
// control characters it cannot hold or that is not UTF-8, which the desktop's
// reader refuses the whole entry for.
std::optional<std::string> ExecValue(const std::vector<std::string>& arguments);
// The arguments an Exec value runs; undoes ExecValue, `env` included.
std::optional<std::vector<std::string>> ParseExecValue(std::string_view value);

// A desktop entry's string escaping: \\, \n, \t, \r (and \s when reading).
std::string EscapeEntryString(std::string_view text);
std::optional<std::string> UnescapeEntryString(std::string_view text);

} // namespace platform::posix
