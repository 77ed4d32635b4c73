/*
 * Converts between 0xRRGGBB numbers and hexadecimal colour text, giving nothing for text it cannot
 * parse.
 */
#include "posix/wallpaper/desktops/colour.h"

#include <cstdio>

namespace platform::posix {

std::optional<std::uint32_t> ParseColour(std::string_view text)
{
    if (text.empty() || text.front() != '#')
        return std::nullopt;
    text.remove_prefix(1);
    const std::size_t digits = text.size() / 3;
    // A lone "#" gives 0 digits and is refused here. Checking every character now means that stoul
    // below cannot throw.
    if (text.size() % 3 != 0 || (digits != 1 && digits != 2 && digits != 4)
        || text.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        return std::nullopt;
    std::uint32_t colour = 0;
    for (int channel = 0; channel < 3; ++channel) {
        // The channel's first two digits; one digit stands for itself twice.
        const std::string_view part = text.substr(static_cast<std::size_t>(channel) * digits, digits);
        // "#f80" yields ff, 88 and 00, so 0xFF8800; a four-digit channel such as 12ab keeps only
        // 12.
        const std::string top = digits == 1 ? std::string(2, part[0]) : std::string(part.substr(0, 2));
        colour = colour << 8 | static_cast<std::uint32_t>(std::stoul(top, nullptr, 16));
    }
    return colour;
}

std::string HexColour(std::uint32_t colour)
{
    char text[8];
    // The mask limits the output to six digits, which with the hash and the terminator exactly
    // fill the buffer.
    std::snprintf(text, sizeof text, "#%06x", colour & 0xFFFFFF);
    return text;
}

} // namespace platform::posix
