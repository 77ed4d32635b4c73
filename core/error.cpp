/*
 * Builds messages in one pass over the pattern, so inserted text is never searched for places
 * itself.
 */
#include "core/error.h"

namespace core {

std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string message;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Once the arguments run out, places stay as written: "%s-%d" with "a" gives "a-%d".
        const bool place = pattern[i] == '%' && i + 1 < pattern.size()
                           && (pattern[i + 1] == 's' || pattern[i + 1] == 'd') && next != arguments.end();
        if (place) {
            message += *next++;
            ++i;
        } else {
            message += pattern[i];
        }
    }
    return message;
}

} // namespace core
