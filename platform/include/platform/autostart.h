#pragma once

#include <string>
#include <vector>

namespace platform {

// The programs the system starts at each log-on. An entry has a name of the
// program's own and starts one program, given by its full path, with its
// arguments.

// Writes the entry, replacing one of the same name, and asks the system to
// put it on disk. Where the system keeps entries for every user and for each
// user (Windows), the entry goes to every user's when this user may write
// that, else to his own, so that one of them starts the program. False when
// it cannot be written.
bool WriteAutostartEntry(const std::string& name, const std::string& program,
                         const std::vector<std::string>& arguments);

// Deletes the entry, wherever it is, when it may be deleted; says nothing
// either way.
void DeleteAutostartEntry(const std::string& name);

} // namespace platform
