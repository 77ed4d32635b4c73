// sway sets the wallpaper through its own command, sent with swaymsg; sway
// then runs swaybg itself. sway answers success even for a file it cannot
// open, which is why the service checks the picture is readable first.
//
// Around a centred picture sway shows the colour it is given; that is the
// colour of the background sway's configuration sets, as Windows shows its
// desktop colour, and black when it sets none.
#include "posix/wallpaper/desktops/sway_backend.h"

#include "posix/process.h"
#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/desktops/colour.h"
#include "posix/wallpaper/desktops/literals.h"

#include <iterator>
#include <sstream>
#include <vector>

namespace platform::posix {

std::optional<std::string> SwayBackgroundCommand(const std::string& path, WallpaperLayout layout, std::uint32_t fill)
{
    const auto quoted = SwayQuotedPath(path);
    if (!quoted)
        return std::nullopt;
    return "output * bg " + *quoted + " " + LayoutModeWord(layout) + " " + HexColour(fill);
}

std::optional<std::uint32_t> SwayConfiguredColour(const std::string& config)
{
    std::optional<std::uint32_t> found;
    std::istringstream lines(config);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> word{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        if (word.size() < 5 || word[0] != "output" || (word[2] != "bg" && word[2] != "background"))
            continue;
        // "bg #rrggbb solid_color", or "bg FILE MODE #rrggbb".
        const std::string& colour = word[4] == "solid_color" ? word[3] : word.size() > 5 ? word[5] : std::string();
        const auto parsed = ParseColour(colour);
        if (parsed && (word[1] == "*" || !found))
            found = parsed;
        if (parsed && word[1] == "*")
            break;
    }
    return found;
}

namespace {

// The text of a JSON string that starts at `at` (after its opening quote).
std::string JsonString(const std::string& json, std::size_t at)
{
    std::string text;
    for (; at < json.size() && json[at] != '"'; ++at) {
        if (json[at] != '\\' || at + 1 >= json.size()) {
            text += json[at];
            continue;
        }
        const char escaped = json[++at];
        switch (escaped) {
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case 'u':
            text += '?';
            at += 4;
            break; // no configuration word needs one
        default:
            text += escaped;
        }
    }
    return text;
}

std::uint32_t ConfiguredColour()
{
    const ProcessResult result = RunProcess({"swaymsg", "-t", "get_config", "--raw"});
    const std::string key = "\"config\"";
    const std::size_t at = result.output.find(key);
    const std::size_t open = at == std::string::npos ? at : result.output.find('"', at + key.size());
    if (!result.Succeeded() || open == std::string::npos)
        return 0;
    return SwayConfiguredColour(JsonString(result.output, open + 1)).value_or(0);
}

class SwayBackend final : public DesktopBackend {
public:
    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        const auto command = SwayBackgroundCommand(path, layout, ConfiguredColour());
        if (!command)
            return ApplyResult::Failed(
                "the picture's path holds control characters, which sway's commands cannot carry");
        const ProcessResult result = RunProcess({"swaymsg", "--", *command});
        if (!result.Succeeded())
            return ApplyResult::Failed(result.Describe("swaymsg"));
        return ApplyResult::Shown();
    }

    // sway's background lasts until it ends, at log-out.
    bool KeepsWallpaper() const override { return false; }
};

} // namespace

std::unique_ptr<DesktopBackend> MakeSwayBackend()
{
    return std::make_unique<SwayBackend>();
}

} // namespace platform::posix
