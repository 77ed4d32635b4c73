#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform::posix {

// The room the first read of a link's target takes; a target that fills it
// is read again with twice the room, until one read leaves room over.
constexpr std::size_t kLinkReadFirst = 256;

// The target of the symbolic link at `path`, whole however long; nothing when
// the path is no link or cannot be read.
std::optional<std::string> ReadLink(const std::string& path);

} // namespace platform::posix
