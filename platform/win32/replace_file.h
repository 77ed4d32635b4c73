#pragma once

#include <string>

namespace platform {

// Puts `replacement` in the place of `target` in one step: an existing file is
// replaced, keeping its attributes and access rights; a free name is taken by
// a move. A folder is refused, since ReplaceFile would move it out of the way
// rather than fail. On failure GetLastError says why.
bool ReplaceWith(const std::string& target, const std::string& replacement);

} // namespace platform
