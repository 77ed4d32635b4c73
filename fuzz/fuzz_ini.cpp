// The settings file's INI document: whatever the file holds, writing it back
// unchanged gives the same bytes; writing one key changes that key's line
// only (it keeps its own line end), or adds one line (and its section);
// erasing a section only drops lines; no value read holds a line-end
// character, and a value written reads back, also from the written text.
//
// Input: text \0 section \0 key \0 value \0 operation ("e" erases the section).
#include "fields.h"
#include "posix/ini_document.h"

#include <algorithm>
#include <vector>

using fuzzing::Check;
using platform::posix::IniDocument;

namespace {

// The lines of a text, each with its CR if it has one but without its LF.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool HasLineEnd(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Names as the program writes them: letters, digits, blanks inside.
std::string Name(std::string raw)
{
    std::erase_if(raw, [](char c) {
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_');
    });
    while (!raw.empty() && raw.back() == ' ')
        raw.pop_back();
    while (!raw.empty() && raw.front() == ' ')
        raw.erase(0, 1);
    return raw;
}

// What a read gives for a written value: blanks around it dropped, then one
// pair of enclosing quotes.
std::string AsRead(std::string_view value)
{
    while (!value.empty() && IsBlank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && IsBlank(value.back()))
        value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// The lines of `after` are those of `before` with at most `dropped` lines
// taken out of one run and at most `added` put in at the same place.
bool ChangedInOnePlace(std::string_view before, std::string_view after, std::size_t dropped, std::size_t added)
{
    const auto old = Lines(before);
    const auto now = Lines(after);
    std::size_t prefix = 0;
    while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < old.size() - prefix && suffix < now.size() - prefix
           && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    return old.size() - prefix - suffix <= dropped && now.size() - prefix - suffix <= added;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::Fields fields(data, size);
    const std::string text = fields.Next("");
    const std::string section = Name(fields.Next("MainForm"));
    const std::string key = Name(fields.Next("Status"));
    std::string value = fields.Next("1");
    const bool erase = fields.Next("") == "e";
    if (section.empty() || key.empty())
        return 0;
    // The profile functions refuse values with line breaks before they reach the document.
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });

    IniDocument document = IniDocument::Parse(text);
    const std::string unchanged = document.Serialize();
    Check(unchanged == text, "a document written back unchanged differs from the file", unchanged);
    const auto old = document.Get(section, key);
    Check(!old || !HasLineEnd(*old), "a value read holds a line end", old.value_or(""));

    if (erase) {
        document.EraseSection(section);
        const std::string written = document.Serialize();
        Check(!document.Get(section, key), "a key of an erased section still reads");
        // Only lines go (every line of the section, duplicates included); the
        // others stay as they were, in their order.
        const auto before = Lines(text);
        const auto after = Lines(written);
        std::size_t at = 0;
        for (const auto line : after) {
            while (at < before.size() && before[at] != line)
                ++at;
            Check(at < before.size(), "erasing a section changed another line", std::string(line));
            ++at;
        }
        return 0;
    }

    document.Set(section, key, value);
    const std::string written = document.Serialize();
    const auto read = document.Get(section, key);
    Check(read == AsRead(value), "a written value reads back otherwise", read.value_or("(missing)"));
    Check(IniDocument::Parse(written).Get(section, key) == read, "a written value reads back otherwise from the file",
          written);
    // A new key adds its line, and its section's header when the section is new.
    Check(ChangedInOnePlace(text, written, old ? 1 : 0, old ? 1 : 2), "writing one key changed other lines", written);
    if (old) {
        // The replaced line keeps its own ending.
        const auto before = Lines(text);
        const auto after = Lines(written);
        Check(before.size() == after.size(), "replacing a value changed the number of lines", written);
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] != after[i])
                Check(before[i].ends_with('\r') == after[i].ends_with('\r'), "a rewritten line lost its own line end",
                      std::string(after[i]));
        }
    }
    return 0;
}
