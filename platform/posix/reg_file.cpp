/*
 * Turns registry text into a preamble and sections of entries, finds or changes values there, and
 * writes the text back. Parse copies each line as it stands except for its line ending, and
 * Serialize prints those same lines, so a value nobody sets keeps its exact spelling. Data is
 * decoded only when GetString asks for it, through JoinedData and StringData; SetString encodes
 * through ValueLine. An entry still waiting for a continuation can only be the last one in the
 * file, and AddKey and SetString both insert ahead of it.
 */
#include "posix/reg_file.h"

#include "platform/ascii.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform::posix {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimEnd(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view TrimStart(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// Gives the form in which key paths are compared: "HKEY_CURRENT_USER\Software\" and
// "hkey_current_user\software" fold to the same text.
std::string FoldKey(std::string_view key)
{
    while (!key.empty() && key.back() == '\\')
        key.remove_suffix(1);
    return AsciiLower(key);
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The key path of a "[path]" line, or nothing for any other line.
std::optional<std::string_view> HeaderKey(std::string_view line)
{
    line = TrimEnd(line);
    // The length is tested first because front() and back() need a character; "[]" passes, with an
    // empty path.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return line.substr(1, line.size() - 2);
}

// Reads a quoted text at the start of `text`, undoing the escapes; `text` is
// left after the closing quote. Nothing when the quote is not closed.
std::optional<std::string> TakeQuoted(std::string_view& text)
{
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string value;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return value;
        }
        // Only a doubled backslash and a backslash before a quote are escapes: a\\b becomes a\b,
        // while a\q keeps both characters. Stepping onto the second character also keeps an
        // escaped quote from ending the text.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"'))
            ++i;
        value += text[i];
    }
    return std::nullopt;
}

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// Splits a value line into its name and the data text after "=".
std::optional<std::pair<std::string, std::string_view>> SplitValueLine(std::string_view line)
{
    std::string name;
    // "@" names the key's default value, held here under the empty name; ValueLine turns an empty
    // name back into "@".
    if (!line.empty() && line.front() == '@') {
        line.remove_prefix(1);
    } else {
        auto quoted = TakeQuoted(line);
        if (!quoted)
            return std::nullopt;
        name = std::move(*quoted);
    }
    line = TrimStart(line);
    if (line.empty() || line.front() != '=')
        return std::nullopt;
    return std::pair{std::move(name), TrimStart(line.substr(1))};
}

std::optional<std::string> HexString(std::string_view data)
{
    std::string bytes;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find(',', start);
        if (end == std::string_view::npos)
            end = data.size();
        const std::string_view item = TrimEnd(TrimStart(data.substr(start, end - start)));
        // Testing both digits first means stoi cannot throw. An empty item between two commas
        // fails here and makes the whole value unreadable, but a comma at the very end leaves no
        // further item and is accepted.
        if (item.size() != 2 || !std::isxdigit(static_cast<unsigned char>(item[0]))
            || !std::isxdigit(static_cast<unsigned char>(item[1])))
            return std::nullopt;
        bytes += static_cast<char>(std::stoi(std::string(item), nullptr, 16));
        start = end + 1;
    }
    // Zero bytes at the end are string terminators: 61,62,00 gives "ab". Zeros further in stay.
    while (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    return bytes;
}

// The data text of a value, continuation lines of hex data joined.
std::string JoinedData(const std::vector<std::string>& lines)
{
    std::string data(SplitValueLine(lines.front())->second);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        data.pop_back();
        data += TrimStart(lines[i]);
    }
    return data;
}

std::optional<std::string> StringData(std::string_view data)
{
    if (!data.empty() && data.front() == '"') {
        auto value = TakeQuoted(data);
        // Anything but blanks after the closing quote makes the data count as no string at all.
        if (!value || !TrimEnd(data).empty())
            return std::nullopt;
        return value;
    }
    for (const std::string_view prefix : {"hex(1):", "hex(2):"}) {
        if (data.starts_with(prefix))
            return HexString(TrimEnd(data.substr(prefix.size())));
    }
    return std::nullopt;
}

// Data without a line break is written quoted. Otherwise its bytes are: "x", a line feed and "y"
// become hex(1):78,0a,79,00, whose final 00 HexString takes off again.
std::string ValueLine(std::string_view name, std::string_view data)
{
    std::string line = name.empty() ? std::string("@") : Quoted(name);
    line += '=';
    if (!HasLineBreak(data))
        return line + Quoted(data);
    line += "hex(1):";
    char byte[4];
    for (char c : data) {
        // Without the cast, a negative char would widen to more than two hex digits, and `byte`
        // has room only for two digits, the comma and the NUL.
        std::snprintf(byte, sizeof byte, "%02x,", static_cast<unsigned char>(c));
        line += byte;
    }
    return line + "00";
}

// Takes `auto` because Entry is private to RegFile and a free function cannot name it.
bool IsBlankEntry(const auto& entry)
{
    return !entry.name && entry.lines.size() == 1 && TrimStart(entry.lines.front()).empty();
}

bool EndsOpen(const auto& section)
{
    return !section.entries.empty() && section.entries.back().open;
}

} // namespace

RegFile RegFile::Parse(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a line feed still counts, and a line feed at the very end adds no
        // empty line, so "a" and "a\n" parse alike.
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Every carriage return before the line feed goes: one kept would
        // end the line differently once it is written back with "\n".
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }

    RegFile file;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (HeaderKey(lines[i])) {
            file.sections_.push_back(Section{lines[i], {}});
            continue;
        }
        if (file.sections_.empty()) {
            file.preamble_.push_back(lines[i]);
            continue;
        }
        Entry entry{{lines[i]}, std::nullopt};
        if (auto value = SplitValueLine(lines[i])) {
            entry.name = std::move(value->first);
            const bool quoted = !value->second.empty() && value->second.front() == '"';
            // Continuation lines are taken unseen, even one that looks like a header. Quoted data
            // never continues, whatever its line ends with.
            while (!quoted && entry.lines.back().ends_with('\\') && i + 1 < lines.size())
                entry.lines.push_back(lines[++i]);
            entry.open = !quoted && entry.lines.back().ends_with('\\');
        }
        file.sections_.back().entries.push_back(std::move(entry));
    }
    return file;
}

std::string RegFile::Serialize() const
{
    std::string text;
    for (const std::string& line : preamble_)
        text += line + '\n';
    for (const Section& section : sections_) {
        text += section.header + '\n';
        for (const Entry& entry : section.entries) {
            for (const std::string& line : entry.lines)
                text += line + '\n';
        }
    }
    return text;
}

RegFile::Section* RegFile::Find(std::string_view key)
{
    const std::string folded = FoldKey(key);
    for (Section& section : sections_) {
        // Dereferencing needs no check: Parse stores only headers that HeaderKey accepts, and
        // AddKey puts the brackets on itself. When a key appears twice, the first section is the
        // one used.
        if (FoldKey(*HeaderKey(section.header)) == folded)
            return &section;
    }
    return nullptr;
}

const RegFile::Section* RegFile::Find(std::string_view key) const
{
    return const_cast<RegFile*>(this)->Find(key);
}

RegFile::Entry* RegFile::FindValue(std::string_view key, std::string_view name)
{
    Section* section = Find(key);
    if (!section)
        return nullptr;
    const std::string folded = AsciiLower(name);
    for (Entry& entry : section->entries) {
        if (entry.name && AsciiLower(*entry.name) == folded)
            return &entry;
    }
    return nullptr;
}

bool RegFile::HasKey(std::string_view key) const
{
    return Find(key) != nullptr;
}

void RegFile::AddKey(std::string_view key)
{
    if (HasKey(key))
        return;
    // A registry with no lines at all first gets the format's signature line and a blank one.
    if (preamble_.empty() && sections_.empty())
        preamble_ = {"REGEDIT4", ""};
    // A value continued past the end of the file would take in whatever came
    // after it, so its section stays last.
    auto at = sections_.end();
    if (at != sections_.begin() && EndsOpen(*(at - 1)))
        --at;
    // Sections are set apart by a blank line, as regedit writes them.
    if (at == sections_.begin()) {
        if (!preamble_.empty() && !preamble_.back().empty())
            preamble_.emplace_back();
    } else if (auto& before = *(at - 1); before.entries.empty() || !IsBlankEntry(before.entries.back())) {
        before.entries.push_back(Entry{{""}, std::nullopt});
    }
    while (!key.empty() && key.back() == '\\')
        key.remove_suffix(1);
    // The new section starts with one blank entry, which sets it apart from a section behind it;
    // SetString puts values above that blank.
    sections_.insert(at, Section{"[" + std::string(key) + "]", {Entry{{""}, std::nullopt}}});
}

std::optional<std::string> RegFile::GetString(std::string_view key, std::string_view name) const
{
    const Entry* entry = const_cast<RegFile*>(this)->FindValue(key, name);
    if (!entry)
        return std::nullopt;
    return StringData(JoinedData(entry->lines));
}

bool RegFile::SetString(std::string_view key, std::string_view name, std::string_view data)
{
    if (HasLineBreak(name))
        return false;
    if (Entry* entry = FindValue(key, name)) {
        // Keeps the name's spelling from the file, not the caller's, and replaces all continuation
        // lines with one complete line, so the entry is no longer open.
        entry->lines = {ValueLine(*entry->name, data)};
        entry->open = false;
        return true;
    }
    AddKey(key);
    // Looked up only now, since inserting a section can move the others in memory and leave older
    // pointers dangling.
    auto& entries = Find(key)->entries;
    auto place = entries.end();
    // Steps back over blank lines and an open entry: with entries A, B, blank, the new value goes
    // between B and the blank.
    while (place != entries.begin() && (IsBlankEntry(*(place - 1)) || (place - 1)->open))
        --place;
    entries.insert(place, Entry{{ValueLine(name, data)}, std::string(name)});
    return true;
}

bool RegFile::DeleteValue(std::string_view key, std::string_view name)
{
    Section* section = Find(key);
    if (!section)
        return false;
    const std::string folded = AsciiLower(name);
    const auto found = std::find_if(section->entries.begin(), section->entries.end(), [&](const Entry& entry) {
        return entry.name && AsciiLower(*entry.name) == folded;
    });
    if (found == section->entries.end())
        return false;
    // The entry holds its continuation lines too, so they go with it.
    section->entries.erase(found);
    return true;
}

std::string RegistryKeyPath(RegistryRoot root, std::string_view subKey)
{
    std::string path = root == RegistryRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    while (!subKey.empty() && subKey.back() == '\\')
        subKey.remove_suffix(1);
    // An empty sub-key gives the root alone, without a backslash after it.
    if (!subKey.empty())
        path += '\\' + std::string(subKey);
    return path;
}

} // namespace platform::posix
