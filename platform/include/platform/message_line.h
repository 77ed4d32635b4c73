#pragma once

#include <iosfwd>
#include <string_view>

namespace platform {

// Writes what the program has to tell its user outside a window (on standard
// error) as one line, "morvelant: <message>": every control character of the
// message shows as "?", so that a path holding a line break keeps the message
// on its line and a terminal is sent nothing it would act on.
void WriteMessageLine(std::ostream& stream, std::string_view message);

} // namespace platform
