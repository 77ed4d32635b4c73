// The registry file: whatever it held before (other keys, other types,
// hex data continued over lines, a continuation the file ends in), every
// string value written reads back exactly, from the document and from the
// text written for it, and so do the values written before it.
//
// Input: text, then any number of writes as key \0 name \0 data, all
// separated by \0; an empty key is the desktop's key.
#include "fields.h"
#include "posix/reg_file.h"

#include <map>
#include <utility>

using fuzzing::Check;
using platform::posix::RegFile;

namespace {

constexpr char kDesktopKey[] = "HKEY_CURRENT_USER\\Control Panel\\Desktop";

// Key paths as programs name them: printable, on one line.
std::string KeyPath(std::string raw)
{
    std::erase_if(raw, [](char c) { return c < 0x20 || c > 0x7E; });
    return raw.empty() ? kDesktopKey : raw;
}

std::string Folded(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string FoldedKey(std::string key)
{
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    return Folded(std::move(key));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::Fields fields(data, size);
    RegFile registry = RegFile::Parse(fields.Next(""));

    struct Written {
        std::string key;
        std::string name;
        std::string data;
    };
    // By key and name as the file matches them: the last write wins.
    std::map<std::pair<std::string, std::string>, Written> written;
    for (int writes = 0; writes < 8; ++writes) {
        auto key = fields.Next();
        auto name = fields.Next();
        auto value = fields.Next();
        if (!key || !name || !value)
            break;
        // A name with a line break is refused by design.
        if (name->find_first_of("\r\n") != std::string::npos)
            continue;
        Written write{KeyPath(*key), *name, *value};
        Check(registry.SetString(write.key, write.name, write.data), "a string value was refused", write.name);
        Check(registry.GetString(write.key, write.name) == write.data, "a value written reads back otherwise",
              registry.Serialize());
        written.insert_or_assign({FoldedKey(write.key), Folded(write.name)}, std::move(write));
    }

    const std::string text = registry.Serialize();
    const RegFile reread = RegFile::Parse(text);
    for (const auto& [where, write] : written) {
        Check(registry.GetString(write.key, write.name) == write.data, "a later write changed an earlier value", text);
        Check(reread.GetString(write.key, write.name) == write.data,
              "a value written reads back otherwise from the file", text);
    }
    return 0;
}
