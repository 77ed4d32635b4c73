#include "posix/read_link.h"

#include <unistd.h>

namespace platform::posix {

std::optional<std::string> ReadLink(const std::string& path)
{
    // readlink cuts the target short without a word: a read that fills its
    // buffer may have been cut.
    for (std::string target(kLinkReadFirst, '\0');; target.resize(target.size() * 2)) {
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
    }
}

} // namespace platform::posix
