// GNOME and the desktops built on its settings (Ubuntu, Unity, Budgie,
// Pantheon), Cinnamon and MATE keep the wallpaper in GSettings; only the
// schema and the picture's key differ. gsettings parses the value it is given
// as GVariant text, so the picture goes in as a quoted string literal.
//
// GNOME Shell (43) cannot lay a picture out as Windows does: it fills around
// a centred picture with black whatever its primary-color says, and lays
// tiles out from the middle of the screen (here also at the wrong size). So
// for those two the whole screen is drawn, the picture on each monitor on
// GNOME's own primary-color, and handed over "spanned", which GNOME shows
// pixel for pixel across its monitors.
#include "posix/process.h"
#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/desktops/colour.h"
#include "posix/wallpaper/desktops/literals.h"
#include "posix/wallpaper/desktops/screen_pictures.h"

#include <sstream>

namespace platform::posix {

namespace {

struct Schema {
    const char* id;
    const char* pictureKey;
    bool pictureIsUri; // else a plain path
    // A second picture key some versions have (GNOME 42's dark style).
    const char* optionalPictureKey;
};

class GSettingsBackend final : public DesktopBackend {
public:
    GSettingsBackend(Schema schema, std::optional<ScreenPictures> screens)
        : schema_(schema), screens_(std::move(screens))
    {
    }

    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        const ProcessResult keys = RunProcess({"gsettings", "list-keys", schema_.id});
        if (!keys.Succeeded())
            return ApplyResult::Failed(keys.Describe("gsettings"));
        if (!screens_ || layout == WallpaperLayout::Stretched)
            return Store(path, OptionsWord(layout), keys.output);

        return screens_->Show(
            path, layout, FillColour(),
            [&](const std::string& screen) { return Store(screen, "spanned", keys.output); },
            [&] { return Store(path, OptionsWord(layout), keys.output); });
    }

private:
    ApplyResult Store(const std::string& path, const char* options, const std::string& keys) const
    {
        const std::string picture = GVariantStringLiteral(schema_.pictureIsUri ? FileUri(path) : path);
        // The layout first, so that the new picture appears in it at once.
        if (auto failure = Set("picture-options", options))
            return ApplyResult::Failed(*failure);
        if (auto failure = Set(schema_.pictureKey, picture))
            return ApplyResult::Failed(*failure);
        if (schema_.optionalPictureKey && HasKey(keys, schema_.optionalPictureKey)) {
            if (auto failure = Set(schema_.optionalPictureKey, picture))
                return ApplyResult::FailedAfterNaming(*failure);
        }
        return ApplyResult::Shown();
    }

    // The desktop's colour, shown around a centred picture; black when unset.
    std::uint32_t FillColour() const
    {
        const ProcessResult result = RunProcess({"gsettings", "get", schema_.id, "primary-color"});
        std::string value = result.output;
        while (!value.empty() && (value.back() == '\n' || value.back() == '\''))
            value.pop_back();
        if (!value.empty() && value.front() == '\'')
            value.erase(0, 1);
        return ParseColour(value).value_or(0);
    }

    static const char* OptionsWord(WallpaperLayout layout)
    {
        switch (layout) {
        case WallpaperLayout::Stretched:
            return "stretched";
        case WallpaperLayout::Tiled:
            return "wallpaper";
        case WallpaperLayout::Centred:
            break;
        }
        return "centered";
    }

    static bool HasKey(const std::string& listing, const std::string& key)
    {
        std::istringstream lines(listing);
        for (std::string line; std::getline(lines, line);) {
            if (line == key)
                return true;
        }
        return false;
    }

    std::optional<std::string> Set(const std::string& key, const std::string& value) const
    {
        const ProcessResult result = RunProcess({"gsettings", "set", schema_.id, key, value});
        if (result.Succeeded())
            return std::nullopt;
        return result.Describe("gsettings");
    }

    Schema schema_;
    std::optional<ScreenPictures> screens_;
};

} // namespace

std::unique_ptr<DesktopBackend> MakeGnomeBackend(const std::string& screenFolder)
{
    return std::make_unique<GSettingsBackend>(
        Schema{"org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark"},
        screenFolder.empty() ? std::nullopt : std::optional<ScreenPictures>(ScreenPictures(screenFolder)));
}

std::unique_ptr<DesktopBackend> MakeCinnamonBackend()
{
    return std::make_unique<GSettingsBackend>(Schema{"org.cinnamon.desktop.background", "picture-uri", true, nullptr},
                                              std::nullopt);
}

std::unique_ptr<DesktopBackend> MakeMateBackend()
{
    return std::make_unique<GSettingsBackend>(Schema{"org.mate.background", "picture-filename", false, nullptr},
                                              std::nullopt);
}

} // namespace platform::posix
