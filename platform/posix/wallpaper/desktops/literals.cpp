#include "posix/wallpaper/desktops/literals.h"

#include <cstdio>

namespace platform::posix {

namespace {

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

std::string Hex4Escape(unsigned value)
{
    // Six characters and the terminating null take seven bytes, so values up to 0xFFFF fit.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", value);
    return buffer;
}

} // namespace

std::string FileUri(std::string_view absolutePath)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : absolutePath) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
                           || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            // High half first: a space, 0x20, becomes %20.
            uri += digits[byte >> 4];
            uri += digits[byte & 0x0F];
        }
    }
    return uri;
}

std::string JsStringLiteral(std::string_view text)
{
    std::string literal = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            literal += '\\';
            literal += text[i];
        } else if (IsControl(byte)) {
            literal += Hex4Escape(byte);
        } else if (byte == 0xE2 && text.substr(i + 1, 1) == "\x80" && i + 2 < text.size()
                   && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            // U+2028 and U+2029 end a line inside older engines' string literals.
            literal += Hex4Escape(text[i + 2] == '\xA8' ? 0x2028 : 0x2029);
            i += 2;
        } else {
            literal += text[i];
        }
    }
    literal += '"';
    return literal;
}

std::string GVariantStringLiteral(std::string_view text)
{
    std::string literal = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (IsControl(byte)) {
            literal += Hex4Escape(byte);
        } else {
            literal += c;
        }
    }
    literal += '\'';
    return literal;
}

std::optional<std::string> SwayQuotedPath(std::string_view path)
{
    std::string quoted = "\"";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsControl(byte))
            return std::nullopt;
        const bool plain = byte >= 0x80 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
                           || (byte >= '0' && byte <= '9') || c == '/' || c == '.' || c == '_' || c == '-';
        if (!plain)
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace platform::posix
