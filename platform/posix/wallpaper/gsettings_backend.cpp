// GNOME and the desktops built on its settings (Ubuntu, Unity, Budgie,
// Pantheon), Cinnamon and MATE keep the wallpaper in GSettings; only the
// schema and the picture's key differ. gsettings parses the value it is given
// as GVariant text, so the picture goes in as a quoted string literal.
#include "posix/wallpaper/backend.h"
#include "posix/wallpaper/literals.h"
#include "posix/process.h"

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
    explicit GSettingsBackend(Schema schema) : schema_(schema) {}

    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        const ProcessResult keys = RunProcess({"gsettings", "list-keys", schema_.id});
        if (!keys.Succeeded())
            return ApplyResult::Failed(keys.Describe("gsettings"));

        const std::string picture = GVariantStringLiteral(schema_.pictureIsUri ? FileUri(path) : path);
        // The layout first, so that the new picture appears in it at once.
        if (auto failure = Set("picture-options", OptionsWord(layout)))
            return ApplyResult::Failed(*failure);
        if (auto failure = Set(schema_.pictureKey, picture))
            return ApplyResult::Failed(*failure);
        if (schema_.optionalPictureKey && HasKey(keys.output, schema_.optionalPictureKey)) {
            if (auto failure = Set(schema_.optionalPictureKey, picture))
                return ApplyResult::Failed(*failure);
        }
        return ApplyResult::Shown();
    }

private:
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
};

} // namespace

std::unique_ptr<DesktopBackend> MakeGnomeBackend()
{
    return std::make_unique<GSettingsBackend>(
        Schema{"org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark"});
}

std::unique_ptr<DesktopBackend> MakeCinnamonBackend()
{
    return std::make_unique<GSettingsBackend>(
        Schema{"org.cinnamon.desktop.background", "picture-uri", true, nullptr});
}

std::unique_ptr<DesktopBackend> MakeMateBackend()
{
    return std::make_unique<GSettingsBackend>(
        Schema{"org.mate.background", "picture-filename", false, nullptr});
}

} // namespace platform::posix
