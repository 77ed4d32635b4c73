// XFCE keeps a picture per monitor and workspace in the xfce4-desktop channel
// of xfconf: .../monitor<NAME>/workspace<N>/last-image (a plain path) and
// image-style beside it. Every existing picture property is set; on a desktop
// that has none yet, they are created for workspace 0 of each monitor.
#include "posix/process.h"
#include "posix/wallpaper/desktops/backend.h"

#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace platform::posix {

namespace {

const char kChannel[] = "xfce4-desktop";

// Blank lines are dropped, so callers see no empty property or output names, and empty text gives
// an empty list.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Empty parts are kept, so the leading slash of a property gives an empty first part:
// "/backdrop/screen0/monitorHDMI-1/workspace0/last-image" gives six parts, the first of them "".
// Text without a slash comes back as one part.
std::vector<std::string> Split(const std::string& property)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto slash = property.find('/', start);
        parts.push_back(property.substr(start, slash - start));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

// At least one digit must follow the prefix, and nothing but digits: "workspace12" passes,
// "workspace" and "workspace1a" do not.
bool IsNumbered(const std::string& part, const std::string& prefix)
{
    return part.size() > prefix.size() && part.compare(0, prefix.size(), prefix) == 0
           && part.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// "/backdrop/screen0/monitor<NAME>/..." gives "screen0" and "<NAME>".
bool MonitorOf(const std::string& property, std::string& screen, std::string& monitor)
{
    const auto parts = Split(property);
    // Five parts are enough, so a property directly below a monitor names it too. The 7 is the
    // length of "monitor"; a part no longer than that has no name after it and is refused. The two
    // results are written only on success.
    if (parts.size() < 5 || !parts[0].empty() || parts[1] != "backdrop" || !IsNumbered(parts[2], "screen")
        || parts[3].size() <= 7 || parts[3].compare(0, 7, "monitor") != 0)
        return false;
    screen = parts[2];
    monitor = parts[3].substr(7);
    return true;
}

// Exactly six parts are wanted, so "/backdrop/screen0/monitor0/image-path", with five, is no
// picture property, though Apply still learns a monitor from it.
bool IsPictureProperty(const std::string& property)
{
    const auto parts = Split(property);
    std::string screen;
    std::string monitor;
    return parts.size() == 6 && MonitorOf(property, screen, monitor) && IsNumbered(parts[4], "workspace")
           && parts[5] == "last-image";
}

// Connected outputs as RandR names them, which is how XFCE names monitors.
std::vector<std::string> ConnectedOutputs()
{
    std::vector<std::string> outputs;
    // When xrandr fails the list stays empty, which Apply reports as no monitor found.
    const ProcessResult result = RunProcess({"xrandr", "--query"});
    if (!result.Succeeded())
        return outputs;
    for (const std::string& line : Lines(result.output)) {
        // The match starts at the first space, so " disconnected" does not pass for " connected ".
        // "eDP-1 connected primary 1920x1080+0+0" gives "eDP-1"; the second test takes a line that
        // ends right after the word.
        const auto space = line.find(' ');
        if (space != std::string::npos && line.compare(space, 11, " connected ") == 0)
            outputs.push_back(line.substr(0, space));
        else if (space != std::string::npos && line.substr(space) == " connected")
            outputs.push_back(line.substr(0, space));
    }
    return outputs;
}

class XfceBackend final : public DesktopBackend {
public:
    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        // With -l the names of the channel's properties are listed. A failure here returns before
        // any setting has been changed.
        const ProcessResult listing = RunProcess({"xfconf-query", "-c", kChannel, "-l"});
        if (!listing.Succeeded())
            return ApplyResult::Failed(listing.Describe("xfconf-query"));

        std::vector<std::string> pictures;
        // A set, since several properties can name the same monitor and each should get one new
        // picture property.
        std::set<std::pair<std::string, std::string>> monitors;
        for (const std::string& property : Lines(listing.output)) {
            std::string screen;
            std::string monitor;
            if (IsPictureProperty(property))
                pictures.push_back(property);
            else if (MonitorOf(property, screen, monitor))
                monitors.emplace(screen, monitor);
        }
        // The monitors gathered above matter only when there is no picture property at all; xrandr
        // is asked only when xfconf names no monitor either.
        if (pictures.empty()) {
            if (monitors.empty()) {
                for (const std::string& output : ConnectedOutputs())
                    monitors.emplace("screen0", output);
            }
            for (const auto& [screen, monitor] : monitors)
                pictures.push_back("/backdrop/" + screen + "/monitor" + monitor + "/workspace0/last-image");
        }
        if (pictures.empty())
            return ApplyResult::Failed("no monitor found in xfconf or xrandr");

        const std::string style = StyleNumber(layout);
        // Set once a picture property has taken the new path. A later failure is then reported as
        // FailedAfterNaming, because part of the desktop already names the new file; a style alone
        // does not count.
        bool named = false;
        for (const std::string& picture : pictures) {
            // The folder keeps its closing slash: ".../workspace0/last-image" gives
            // ".../workspace0/", to which "image-style" is added.
            const std::string folder = picture.substr(0, picture.size() - std::string("last-image").size());
            // The style first, so that the new picture appears in it at once.
            std::optional<std::string> failure = Set(folder + "image-style", "int", style);
            if (!failure)
                failure = Set(picture, "string", path);
            if (failure)
                return named ? ApplyResult::FailedAfterNaming(*failure) : ApplyResult::Failed(*failure);
            named = true;
        }
        return ApplyResult::Shown();
    }

private:
    static std::string StyleNumber(WallpaperLayout layout)
    {
        // Centred leaves the switch and shares the last return with any value that has no case of
        // its own.
        switch (layout) {
        case WallpaperLayout::Stretched:
            return "3";
        case WallpaperLayout::Tiled:
            return "2";
        case WallpaperLayout::Centred:
            break;
        }
        return "1";
    }

    // Creates the property when missing, else sets it.
    static std::optional<std::string> Set(const std::string& property, const std::string& type,
                                          const std::string& value)
    {
        // The type must be given with -n, as a property being created has none yet to go by.
        const ProcessResult result = RunProcess(
            {"xfconf-query", "-c", kChannel, "-p", property, "-n", "-t", type, "-s", value});
        if (result.Succeeded())
            return std::nullopt;
        return result.Describe("xfconf-query");
    }
};

} // namespace

std::unique_ptr<DesktopBackend> MakeXfceBackend()
{
    return std::make_unique<XfceBackend>();
}

} // namespace platform::posix
