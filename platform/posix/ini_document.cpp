#include "posix/ini_document.h"

#include "platform/ascii.h"

#include <algorithm>

namespace platform::posix {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A line's text without its ending: everything from a carriage return on is
// part of the line end, whether the line ends in CRLF or holds a stray CR.
std::string_view Content(std::string_view line)
{
    return line.substr(0, line.find('\r'));
}

std::string_view LineEnd(std::string_view line)
{
    return line.substr(Content(line).size());
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Fold(std::string_view name)
{
    return AsciiLower(Trim(name));
}

// The section name of a header line, or nothing for any other line.
std::optional<std::string_view> HeaderName(std::string_view line)
{
    line = Trim(Content(line));
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return line.substr(1, close - 1);
}

std::string_view WithoutBom(std::string_view line)
{
    if (line.substr(0, 3) == "\xEF\xBB\xBF")
        line.remove_prefix(3);
    return line;
}

std::string FoldedSectionName(const std::string& header)
{
    return Fold(*HeaderName(WithoutBom(header)));
}

// The key of a "key=value" line, or nothing. As with the system's own
// functions, a comment line holding "=" is found by its whole name.
std::optional<std::string_view> KeyOf(std::string_view line)
{
    line = Content(line);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty())
        return std::nullopt;
    return key;
}

std::string ValueOf(std::string_view line)
{
    line = Content(line);
    std::string_view value = Trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string KeyLine(std::string_view key, std::string_view value)
{
    std::string line(key);
    line += '=';
    line += value;
    return line;
}

} // namespace

void IniDocument::Section::Index()
{
    keys.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto key = KeyOf(lines[i]))
            keys.try_emplace(Fold(*key), i);
    }
}

IniDocument IniDocument::Parse(std::string_view text)
{
    IniDocument document;
    document.sections_.emplace_back();
    if (text.empty())
        return document;

    // Lines split at LF only and keep any CR, so that each line is written
    // back with its own ending.
    document.finalEol_ = text.back() == '\n';
    if (document.finalEol_)
        text.remove_suffix(1);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (start == 0 && line.ends_with('\r'))
            document.newLineEnd_ = "\r";
        // A UTF-8 byte-order mark stays in the raw line but not in what it names.
        if (HeaderName(start == 0 ? WithoutBom(line) : line))
            document.sections_.push_back(Section{std::string(line), {}, {}});
        else
            document.sections_.back().lines.emplace_back(line);
        start = end + 1;
    }
    for (Section& section : document.sections_)
        section.Index();
    document.IndexSections();
    return document;
}

std::string IniDocument::Serialize() const
{
    std::string text;
    bool firstLine = true;
    auto append = [&](const std::string& line) {
        if (!firstLine)
            text += '\n';
        text += line;
        firstLine = false;
    };
    for (const Section& section : sections_) {
        if (!section.header.empty())
            append(section.header);
        for (const std::string& line : section.lines)
            append(line);
    }
    if (!firstLine && finalEol_)
        text += '\n';
    return text;
}

void IniDocument::IndexSections()
{
    index_.clear();
    for (std::size_t i = 1; i < sections_.size(); ++i)
        index_.try_emplace(FoldedSectionName(sections_[i].header), i);
}

IniDocument::Section* IniDocument::Find(std::string_view section)
{
    const auto found = index_.find(Fold(section));
    return found == index_.end() ? nullptr : &sections_[found->second];
}

const IniDocument::Section* IniDocument::Find(std::string_view section) const
{
    return const_cast<IniDocument*>(this)->Find(section);
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const
{
    const Section* found = Find(section);
    if (!found)
        return std::nullopt;
    const auto line = found->keys.find(Fold(key));
    if (line == found->keys.end())
        return std::nullopt;
    return ValueOf(found->lines[line->second]);
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    Section* target = Find(section);
    if (!target) {
        sections_.push_back(Section{"[" + std::string(Trim(section)) + "]" + newLineEnd_, {}, {}});
        index_.try_emplace(Fold(section), sections_.size() - 1);
        target = &sections_.back();
    }
    const std::string folded = Fold(key);
    if (const auto line = target->keys.find(folded); line != target->keys.end()) {
        std::string& raw = target->lines[line->second];
        // The system's functions write the key as it was spelt, without blanks.
        raw = KeyLine(Trim(raw.substr(0, raw.find('='))), value) + std::string(LineEnd(raw));
        return;
    }
    // After the section's last non-blank line, so blank lines that part it
    // from the next section stay where they are.
    std::size_t at = target->lines.size();
    while (at > 0 && Trim(Content(target->lines[at - 1])).empty())
        --at;
    target->lines.insert(target->lines.begin() + static_cast<std::ptrdiff_t>(at),
                         KeyLine(Trim(key), value) + newLineEnd_);
    if (at + 1 == target->lines.size())
        target->keys.emplace(folded, at);
    else
        target->Index();
}

void IniDocument::EraseSection(std::string_view section)
{
    const std::string folded = Fold(section);
    const auto before = sections_.size();
    std::erase_if(sections_, [&](const Section& candidate) {
        return !candidate.header.empty() && FoldedSectionName(candidate.header) == folded;
    });
    if (sections_.size() != before)
        IndexSections();
}

} // namespace platform::posix
