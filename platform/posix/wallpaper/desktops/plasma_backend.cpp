// KDE Plasma takes the wallpaper from a desktop script run by plasmashell,
// sent over D-Bus with dbus-send. The path travels inside the script's text
// as a percent-encoded URI in a string literal, so it stays data.
#include "posix/process.h"
#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/desktops/literals.h"

#include <sstream>

namespace platform::posix {

namespace {

// Plasma's FillMode numbers (QtQuick's Image.FillMode).
enum PlasmaFillMode { kPlasmaStretch = 0, kPlasmaTile = 3, kPlasmaPad = 6 };

// The desktop script that sets the picture and fill mode on every desktop of
// every screen and activity. Plasma from 6.6 has no tiling, so the script
// falls back to centred (Pad) there; it prints the mode it used and Plasma's
// version, "<mode> <version>".
std::string PlasmaWallpaperScript(const std::string& imageUri, int fillMode)
{
    std::ostringstream script;
    script << "var image = " << JsStringLiteral(imageUri) << ";\n"
           << "var mode = " << fillMode << ";\n"
           << "var version = applicationVersion.split('.').map(Number);\n"
           << "if (mode == " << kPlasmaTile << " && (version[0] > 6 || (version[0] == 6 && version[1] >= 6)))\n"
           << "    mode = " << kPlasmaPad << ";\n"
           << "var all = desktops();\n"
           << "for (var i = 0; i < all.length; ++i) {\n"
           << "    var d = all[i];\n"
           << "    d.wallpaperPlugin = 'org.kde.image';\n"
           << "    d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
           << "    d.writeConfig('Image', image);\n"
           << "    d.writeConfig('FillMode', mode);\n"
           << "}\n"
           << "print(mode + ' ' + applicationVersion);\n";
    return script.str();
}

class PlasmaBackend final : public DesktopBackend {
public:
    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        const int wanted = FillMode(layout);
        const ProcessResult result = RunProcess({"dbus-send", "--session", "--print-reply=literal",
                                                 "--reply-timeout=8000", "--dest=org.kde.plasmashell", "/PlasmaShell",
                                                 "org.kde.PlasmaShell.evaluateScript",
                                                 "string:" + PlasmaWallpaperScript(FileUri(path), wanted)});
        if (!result.Succeeded())
            return ApplyResult::Failed(result.Describe("dbus-send"));

        int used = wanted;
        std::string version;
        std::istringstream(result.output) >> used >> version;
        if (used != wanted)
            return ApplyResult::Shown("Plasma " + version + " has no tiled layout; the picture is centred instead");
        return ApplyResult::Shown();
    }

private:
    static int FillMode(WallpaperLayout layout)
    {
        switch (layout) {
        case WallpaperLayout::Stretched:
            return kPlasmaStretch;
        case WallpaperLayout::Tiled:
            return kPlasmaTile;
        case WallpaperLayout::Centred:
            break;
        }
        return kPlasmaPad;
    }
};

} // namespace

std::unique_ptr<DesktopBackend> MakePlasmaBackend()
{
    return std::make_unique<PlasmaBackend>();
}

} // namespace platform::posix
