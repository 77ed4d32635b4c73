// The sway command that shows the picture: the path stays one quoted word,
// and wordexp(3), which sway hands the word to, gives back exactly the path,
// expanding nothing. Only a path with control characters is refused.
//
// Input: one byte choosing the alignment, then the path.
#include "fields.h"
#include "posix/wallpaper/desktops/sway_backend.h"

#include <wordexp.h>

using fuzzing::Check;
using platform::posix::SwayBackgroundCommand;
using platform::posix::WallpaperLayout;

namespace {

const std::pair<WallpaperLayout, std::string_view> kLayouts[] = {
    {WallpaperLayout::Centred, "center"},
    {WallpaperLayout::Stretched, "stretch"},
    {WallpaperLayout::Tiled, "tile"},
};

bool HasControl(const std::string& path)
{
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// The word between the quotes, or nothing when a quote inside is not escaped
// or the word ends in a lone backslash.
std::optional<std::string> QuotedWord(std::string_view quoted)
{
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return std::nullopt;
    quoted = quoted.substr(1, quoted.size() - 2);
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '"' || (quoted[i] == '\\' && ++i == quoted.size()))
            return std::nullopt;
    }
    return std::string(quoted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto& [layout, mode] = kLayouts[data[0] % std::size(kLayouts)];
    const std::string path(reinterpret_cast<const char*>(data + 1), size - 1);
    if (path.empty() || path.find('\0') != std::string::npos)
        return 0;
    const auto command = SwayBackgroundCommand(path, layout, 0x204060);
    if (!command) {
        Check(HasControl(path), "a path without control characters was refused", path);
        return 0;
    }
    const std::string_view prefix = "output * bg ";
    const std::string suffix = " " + std::string(mode) + " #204060";
    Check(command->starts_with(prefix) && command->ends_with(suffix), "not an output bg command", *command);
    const auto word = QuotedWord(
        std::string_view(*command).substr(prefix.size(), command->size() - prefix.size() - suffix.size()));
    Check(word.has_value(), "the path is not one quoted word", *command);

    wordexp_t expanded{};
    const int result = wordexp(word->c_str(), &expanded, WRDE_NOCMD | WRDE_UNDEF);
    const bool one = result == 0 && expanded.we_wordc == 1 && expanded.we_wordv[0] == path;
    if (result == 0)
        wordfree(&expanded);
    Check(one, "wordexp gives back another path", *command);
    return 0;
}
