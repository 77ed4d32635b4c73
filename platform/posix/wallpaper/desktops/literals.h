#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// How a path is written into the text other programs parse, so that it stays
// one piece of data whatever characters it holds.

// A file URI for an absolute path: every byte but letters, digits, "-._~" and
// "/" percent-encoded, so "#", "%", "?" and quotes cannot change its meaning.
std::string FileUri(std::string_view absolutePath);

// A JavaScript string literal in double quotes.
std::string JsStringLiteral(std::string_view text);

// A GVariant text-format string literal in single quotes, as gsettings parses
// the value it is given.
std::string GVariantStringLiteral(std::string_view text);

// A path for sway's commands. sway splits a command into words, takes the
// double quotes off a quoted word and passes the rest through wordexp(3), so
// every ASCII character but letters, digits and "/._-" gets a backslash: the
// word stays one word and wordexp expands nothing (no $, `, ~, globs or
// quotes). Nothing for a path with control characters, which a command
// cannot carry.
std::optional<std::string> SwayQuotedPath(std::string_view path);

} // namespace platform::posix
