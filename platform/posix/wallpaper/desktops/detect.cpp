/*
 * Finds the desktop by testing environment variables in a fixed order and returning at the first
 * match. Names from XDG_CURRENT_DESKTOP must equal a table key, while DESKTOP_SESSION need only
 * begin with one, hence the two tables. A variable set to empty text counts as unset, and unknown
 * names fall through to the next test.
 */
#include "posix/wallpaper/desktops/detect.h"

#include "platform/ascii.h"

#include <string_view>

namespace platform::posix {

namespace {

// Both tables use this row. Keys are compared with text already lowered by AsciiLower, so a key
// with a capital letter would never match.
struct KnownName {
    std::string_view key; // lower case
    DesktopFamily family;
    const char* name;
};

// The names desktops put in XDG_CURRENT_DESKTOP.
constexpr KnownName kCurrentDesktops[] = {
    {"gnome", DesktopFamily::Gnome, "GNOME"},
    {"ubuntu", DesktopFamily::Gnome, "Ubuntu"},
    {"unity", DesktopFamily::Gnome, "Unity"},
    {"unity7", DesktopFamily::Gnome, "Unity"},
    {"budgie", DesktopFamily::Gnome, "Budgie"},
    {"budgie-desktop", DesktopFamily::Gnome, "Budgie"},
    {"pantheon", DesktopFamily::Gnome, "Pantheon"},
    {"gnome-classic", DesktopFamily::Gnome, "GNOME Classic"},
    {"gnome-flashback", DesktopFamily::Gnome, "GNOME Flashback"},
    {"x-cinnamon", DesktopFamily::Cinnamon, "Cinnamon"},
    {"cinnamon", DesktopFamily::Cinnamon, "Cinnamon"},
    {"mate", DesktopFamily::Mate, "MATE"},
    {"xfce", DesktopFamily::Xfce, "XFCE"},
    {"kde", DesktopFamily::Plasma, "KDE Plasma"},
    {"lxqt", DesktopFamily::Lxqt, "LXQt"},
    {"lxde", DesktopFamily::Lxde, "LXDE"},
    {"sway", DesktopFamily::Sway, "sway"},
    {"hyprland", DesktopFamily::Wayland, "Hyprland"},
    {"river", DesktopFamily::Wayland, "river"},
    {"wayfire", DesktopFamily::Wayland, "Wayfire"},
    {"labwc", DesktopFamily::Wayland, "labwc"},
    {"niri", DesktopFamily::Wayland, "niri"},
    {"wlroots", DesktopFamily::Wayland, "wlroots"},
};

// The beginnings of DESKTOP_SESSION values ("gnome-xorg", "plasmawayland",
// "xubuntu", a session file's path...).
constexpr KnownName kSessions[] = {
    {"gnome", DesktopFamily::Gnome, "GNOME"},       {"ubuntu", DesktopFamily::Gnome, "Ubuntu"},
    {"unity", DesktopFamily::Gnome, "Unity"},       {"budgie", DesktopFamily::Gnome, "Budgie"},
    {"pantheon", DesktopFamily::Gnome, "Pantheon"}, {"cinnamon", DesktopFamily::Cinnamon, "Cinnamon"},
    {"mate", DesktopFamily::Mate, "MATE"},          {"xfce", DesktopFamily::Xfce, "XFCE"},
    {"xubuntu", DesktopFamily::Xfce, "XFCE"},       {"plasma", DesktopFamily::Plasma, "KDE Plasma"},
    {"kde", DesktopFamily::Plasma, "KDE Plasma"},   {"lxqt", DesktopFamily::Lxqt, "LXQt"},
    {"lxde", DesktopFamily::Lxde, "LXDE"},          {"lubuntu", DesktopFamily::Lxde, "LXDE"},
};

// The null test must come first, since an unset variable is a null pointer.
bool IsSet(const char* value)
{
    return value && *value;
}

} // namespace

DetectedDesktop DetectDesktop(const EnvironmentLookup& environment)
{
    const char* current = environment("XDG_CURRENT_DESKTOP");
    if (IsSet(current)) {
        std::string_view names = current;
        // The session's own order decides, not the table's: "ubuntu:GNOME" gives Ubuntu, while
        // "Foo:KDE" skips the unknown "foo" and gives KDE Plasma.
        while (!names.empty()) {
            const auto colon = names.find(':');
            const std::string token = AsciiLower(names.substr(0, colon));
            for (const KnownName& known : kCurrentDesktops) {
                if (token == known.key)
                    return {known.family, known.name};
            }
            // The last name has no colon after it. Without this case npos + 1 would wrap to 0,
            // leaving the names unchanged and the loop endless.
            names = colon == std::string_view::npos ? std::string_view() : names.substr(colon + 1);
        }
    }

    // The sway and Hyprland variables are tested before WAYLAND_DISPLAY, which those compositors
    // set too; the other way round both would be taken for plain Wayland.
    if (IsSet(environment("SWAYSOCK")))
        return {DesktopFamily::Sway, "sway"};
    if (IsSet(environment("HYPRLAND_INSTANCE_SIGNATURE")))
        return {DesktopFamily::Wayland, "Hyprland"};
    if (IsSet(environment("WAYLAND_DISPLAY")))
        return {DesktopFamily::Wayland, "Wayland"};

    if (const char* session = environment("DESKTOP_SESSION"); IsSet(session)) {
        std::string name = AsciiLower(session);
        // Leaves the last part of a path: "/usr/share/xsessions/plasma" becomes "plasma". With no
        // slash, npos + 1 is 0 and nothing is erased.
        name.erase(0, name.rfind('/') + 1);
        for (const KnownName& known : kSessions) {
            // Compares only as many characters as the key has, so "gnome-xorg" matches "gnome".
            // The first hit wins, so a longer key that begins with an existing one would have to
            // stand before it.
            if (name.compare(0, known.key.size(), known.key) == 0)
                return {known.family, known.name};
        }
    }
    if (IsSet(environment("KDE_SESSION_VERSION")))
        return {DesktopFamily::Plasma, "KDE Plasma"};

    // Tested last because DISPLAY is also set in full desktop sessions, and under Wayland when
    // Xwayland runs.
    if (IsSet(environment("DISPLAY")))
        return {DesktopFamily::X11, "X11"};
    // The raw value is returned for the message about an unsupported desktop; the test keeps a
    // null pointer from reaching the string.
    return {DesktopFamily::None, IsSet(current) ? current : ""};
}

} // namespace platform::posix
