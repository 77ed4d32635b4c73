#pragma once

#include "platform/registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// A registry held as text in the format regedit exports ("REGEDIT4"): a
// section "[HKEY_CURRENT_USER\Control Panel\Desktop]" per key, followed by its
// values, one per line, as "Name"="data" with backslash and double quote
// escaped. A change touches only the lines it concerns; keys, values of other
// types, comments and unknown lines are kept as they were. Key paths and value
// names match without regard to ASCII letter case; a key path's trailing
// backslashes do not count.
class RegFile {
public:
    static RegFile Parse(std::string_view text);
    std::string Serialize() const;

    bool HasKey(std::string_view key) const;
    // Adds an empty section for the key unless it has one.
    void AddKey(std::string_view key);

    // String data ("..." or hex(1)/hex(2) bytes), or nothing for a missing
    // value or one of another type.
    std::optional<std::string> GetString(std::string_view key, std::string_view name) const;
    // Replaces the value in place, or adds it after the key's last value,
    // adding the key when missing. Data holding a line break is stored as
    // hex(1) bytes, the only way the format has to keep it on one line. False
    // for a name holding a line break.
    bool SetString(std::string_view key, std::string_view name, std::string_view data);
    // False when the value is missing.
    bool DeleteValue(std::string_view key, std::string_view name);

private:
    // One value's lines (several for continued hex data), or one other line.
    struct Entry {
        std::vector<std::string> lines;
        std::optional<std::string> name;
        bool open = false; // its last line asks for a continuation the file ends without
    };
    struct Section {
        std::string header;
        std::vector<Entry> entries;
    };

    Section* Find(std::string_view key);
    const Section* Find(std::string_view key) const;
    Entry* FindValue(std::string_view key, std::string_view name);

    std::vector<std::string> preamble_;
    std::vector<Section> sections_;
};

// The full path of a key as the file names it: "HKEY_CURRENT_USER\" and the
// sub-key without trailing backslashes.
std::string RegistryKeyPath(RegistryRoot root, std::string_view subKey);

} // namespace platform::posix
