#pragma once

#include <string>

namespace platform {

// The character that separates folders in the paths this system reports.
extern const char kPathSeparator;
// Every character after which a path's last name begins.
extern const char* const kPathDelimiters;

// Full path of the running executable, as the system reports it for the
// program's own module.
std::string ExecutablePath();

// Where a JPEG picture is converted to before it becomes the wallpaper. Its
// folder may not exist yet: the conversion makes it.
std::string ConvertedBitmapPath();

// The system's text for an error code of a file operation, without trailing
// blanks, line breaks or full stops.
std::string SystemErrorMessage(int code);

} // namespace platform
