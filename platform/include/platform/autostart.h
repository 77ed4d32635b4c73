#pragma once

#include <string>

namespace platform {

// The programs the system starts at each log-on. An entry has a name of the
// program's own and runs one command line: the program's path in double
// quotes, then its arguments.

// Writes the entry, replacing one of the same name, and asks the system to
// put it on disk. False when it cannot be written.
bool WriteAutostartEntry(const std::string& name, const std::string& commandLine);

// Deletes the entry when there is one and it may be deleted; says nothing
// either way.
void DeleteAutostartEntry(const std::string& name);

} // namespace platform
