#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::posix {

// An INI file held as its own lines, so that a write changes only the line it
// concerns and keeps comments, unknown lines and each line's own ending (LF or
// CRLF, mixed or not) as they were. No name or value read holds a CR.
// Section and key names match without regard to ASCII letter case.
class IniDocument {
public:
    static IniDocument Parse(std::string_view text);
    std::string Serialize() const;

    // The value as the system reads it: blanks around it removed, then one pair
    // of enclosing double or single quotes. The first of duplicate keys wins.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Replaces the key's value, or adds the key at the end of its section, or
    // the section at the end of the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void EraseSection(std::string_view section);

private:
    struct Section {
        std::string header;             // the raw "[name]" line; empty for the lines before any section
        std::vector<std::string> lines; // raw lines after the header
        std::unordered_map<std::string, std::size_t> keys; // folded key -> index of its first line
        void Index();
    };

    Section* Find(std::string_view section);
    const Section* Find(std::string_view section) const;
    void IndexSections();

    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> index_; // folded name -> first section
    std::string newLineEnd_; // what new lines end in before their LF: the first line's CR, if any
    bool finalEol_ = true;
};

} // namespace platform::posix
