#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// Colours as 0xRRGGBB.

// A colour as desktops write it: "#rgb", "#rrggbb" or "#rrrrggggbbbb".
std::optional<std::uint32_t> ParseColour(std::string_view text);

// "#rrggbb".
std::string HexColour(std::uint32_t colour);

} // namespace platform::posix
