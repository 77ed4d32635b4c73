#include "posix/desktop_entry.h"

namespace platform::posix {

namespace {

bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

bool NeedsQuotes(std::string_view argument)
{
    if (argument.empty())
        return true;
    for (const char c : argument) {
        if (IsControl(c) || std::string_view(" \"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
            return true;
    }
    return false;
}

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, surrogates or code points past U+10FFFF.
bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = point << 6 | (next & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string DoublePercent(std::string_view text)
{
    std::string doubled;
    for (const char c : text) {
        doubled += c;
        if (c == '%')
            doubled += '%';
    }
    return doubled;
}

std::string QuotedArgument(std::string_view argument)
{
    if (!NeedsQuotes(argument))
        return std::string(argument);
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace

std::optional<std::string> ExecValue(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front().empty() || arguments.front().find('=') != std::string::npos)
        return std::nullopt;
    std::string line;
    if (arguments.front().find('%') != std::string::npos)
        line = "env ";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // The desktop's reader refuses a whole entry that is not UTF-8.
        if (!IsUtf8(arguments[i]))
            return std::nullopt;
        for (const char c : arguments[i]) {
            if (IsControl(c) && c != '\n' && c != '\t' && c != '\r')
                return std::nullopt;
        }
        if (i > 0)
            line += ' ';
        line += DoublePercent(QuotedArgument(arguments[i]));
    }
    return EscapeEntryString(line);
}

std::optional<std::vector<std::string>> ParseExecValue(std::string_view value)
{
    const auto unescaped = UnescapeEntryString(value);
    if (!unescaped)
        return std::nullopt;
    const std::string_view line = *unescaped;
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string argument;
        bool quoted = false;
        for (; i < line.size() && (quoted || line[i] != ' '); ++i) {
            const char c = line[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\') {
                if (i + 1 == line.size() || std::string_view("\"`$\\").find(line[i + 1]) == std::string_view::npos)
                    return std::nullopt;
                argument += line[++i];
            } else if (c == '%') {
                // Field codes are never written here; only a doubled % is.
                if (i + 1 == line.size() || line[i + 1] != '%')
                    return std::nullopt;
                argument += '%';
                ++i;
            } else {
                argument += c;
            }
        }
        if (quoted)
            return std::nullopt;
        arguments.push_back(std::move(argument));
    }
    if (arguments.size() >= 2 && arguments[0] == "env" && arguments[1].find('%') != std::string::npos)
        arguments.erase(arguments.begin());
    if (arguments.empty())
        return std::nullopt;
    return arguments;
}

std::string EscapeEntryString(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::optional<std::string> UnescapeEntryString(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            plain += '\\';
            break;
        case 'n':
            plain += '\n';
            break;
        case 't':
            plain += '\t';
            break;
        case 'r':
            plain += '\r';
            break;
        case 's':
            plain += ' ';
            break;
        default:
            return std::nullopt;
        }
    }
    return plain;
}

} // namespace platform::posix
