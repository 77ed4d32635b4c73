/*
 * Runs DetectDesktop on made-up session environments and compares the family and the name it
 * returns with a table. Each row holds the variables of one session; the test wraps them in a
 * lookup function and hands that over, so the variables of the machine running the tests do not
 * come in through it. The family and the name are checked apart, since several desktops share a
 * family but keep their own names. Rows that set more than one variable pin down which of them
 * wins.
 */
#include "posix/wallpaper/desktops/detect.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <map>

using namespace platform::posix;

namespace {

// One session and the answer expected for it. A variable left out of the map counts as unset,
// which is not the same input as one set to an empty string.
struct DetectCase {
    const char* name;
    std::map<std::string, std::string> environment;
    DesktopFamily family;
    // This can be more exact than the family, as with "Budgie" in the Gnome family. It can also be
    // filled in when the family is None: "Deepin" is named though it is not supported.
    const char* desktopName;
};

class Detect : public testing::TestWithParam<DetectCase> {};

TEST_P(Detect, TellsTheDesktopFromTheSession)
{
    const auto& environment = GetParam().environment;
    // Answers as getenv does: null for an absent variable, otherwise a C string. The pointer leads
    // into the row's own map, held here by reference, so it stays valid through the call. A
    // variable set to "" comes back as an empty string and not as null, which the row
    // EmptyValuesCountAsUnset relies on.
    const DetectedDesktop detected = DetectDesktop([&](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(detected.family, GetParam().family);
    EXPECT_EQ(detected.name, GetParam().desktopName);
}

// The names in XDG_CURRENT_DESKTOP are tried from left to right: in "Foo:MATE:GNOME" Foo is
// unknown, so MATE decides and GNOME is not reached. When none is known the other variables are
// asked, so "i3" with SWAYSOCK gives sway, and "i3" with DISPLAY alone gives X11. DESKTOP_SESSION
// goes before KDE_SESSION_VERSION, and WAYLAND_DISPLAY before DISPLAY. A new row with two
// variables should keep to that order.
INSTANTIATE_TEST_SUITE_P(Desktops, Detect, testing::Values(
    DetectCase{"Gnome", {{"XDG_CURRENT_DESKTOP", "GNOME"}}, DesktopFamily::Gnome, "GNOME"},
    DetectCase{"Ubuntu", {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}, DesktopFamily::Gnome, "Ubuntu"},
    DetectCase{"GnomeClassic", {{"XDG_CURRENT_DESKTOP", "GNOME-Classic:GNOME"}}, DesktopFamily::Gnome, "GNOME Classic"},
    DetectCase{"Budgie", {{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}}, DesktopFamily::Gnome, "Budgie"},
    DetectCase{"UbuntuUnity", {{"XDG_CURRENT_DESKTOP", "Unity:Unity7:ubuntu"}}, DesktopFamily::Gnome, "Unity"},
    DetectCase{"Pantheon", {{"XDG_CURRENT_DESKTOP", "Pantheon"}}, DesktopFamily::Gnome, "Pantheon"},
    DetectCase{"Cinnamon", {{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}}, DesktopFamily::Cinnamon, "Cinnamon"},
    DetectCase{"Mate", {{"XDG_CURRENT_DESKTOP", "MATE"}}, DesktopFamily::Mate, "MATE"},
    DetectCase{"Xfce", {{"XDG_CURRENT_DESKTOP", "XFCE"}}, DesktopFamily::Xfce, "XFCE"},
    DetectCase{"Plasma", {{"XDG_CURRENT_DESKTOP", "KDE"}, {"KDE_SESSION_VERSION", "6"}}, DesktopFamily::Plasma, "KDE Plasma"},
    DetectCase{"Lxqt", {{"XDG_CURRENT_DESKTOP", "LXQt"}}, DesktopFamily::Lxqt, "LXQt"},
    DetectCase{"Lxde", {{"XDG_CURRENT_DESKTOP", "LXDE"}}, DesktopFamily::Lxde, "LXDE"},
    DetectCase{"NamesIgnoreCase", {{"XDG_CURRENT_DESKTOP", "xfce"}}, DesktopFamily::Xfce, "XFCE"},
    DetectCase{"FirstKnownNameWins", {{"XDG_CURRENT_DESKTOP", "Foo:MATE:GNOME"}}, DesktopFamily::Mate, "MATE"},
    DetectCase{"CurrentDesktopBeforeCompositor",
               {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
               DesktopFamily::Gnome, "GNOME"},
    DetectCase{"SwayByName", {{"XDG_CURRENT_DESKTOP", "sway"}}, DesktopFamily::Sway, "sway"},
    DetectCase{"SwayBySocket", {{"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}, {"WAYLAND_DISPLAY", "wayland-1"}},
               DesktopFamily::Sway, "sway"},
    DetectCase{"HyprlandByName", {{"XDG_CURRENT_DESKTOP", "Hyprland"}}, DesktopFamily::Wayland, "Hyprland"},
    DetectCase{"HyprlandBySignature", {{"HYPRLAND_INSTANCE_SIGNATURE", "abc"}, {"WAYLAND_DISPLAY", "wayland-1"}},
               DesktopFamily::Wayland, "Hyprland"},
    DetectCase{"Labwc", {{"XDG_CURRENT_DESKTOP", "labwc:wlroots"}}, DesktopFamily::Wayland, "labwc"},
    DetectCase{"OtherWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, DesktopFamily::Wayland, "Wayland"},
    DetectCase{"UnknownNameThenSocket", {{"XDG_CURRENT_DESKTOP", "i3"}, {"SWAYSOCK", "/s"}}, DesktopFamily::Sway, "sway"},
    DetectCase{"SessionXubuntu", {{"DESKTOP_SESSION", "xubuntu"}}, DesktopFamily::Xfce, "XFCE"},
    DetectCase{"SessionPlasmaWayland", {{"DESKTOP_SESSION", "plasmawayland"}}, DesktopFamily::Plasma, "KDE Plasma"},
    DetectCase{"SessionPath", {{"DESKTOP_SESSION", "/usr/share/xsessions/cinnamon"}}, DesktopFamily::Cinnamon, "Cinnamon"},
    DetectCase{"SessionLubuntu", {{"DESKTOP_SESSION", "Lubuntu"}}, DesktopFamily::Lxde, "LXDE"},
    DetectCase{"KdeSessionVersion", {{"KDE_SESSION_VERSION", "5"}, {"DISPLAY", ":0"}}, DesktopFamily::Plasma, "KDE Plasma"},
    DetectCase{"SessionBeforeKdeVersion", {{"DESKTOP_SESSION", "mate"}, {"KDE_SESSION_VERSION", "5"}},
               DesktopFamily::Mate, "MATE"},
    DetectCase{"BareX11", {{"XDG_CURRENT_DESKTOP", "i3"}, {"DISPLAY", ":1"}}, DesktopFamily::X11, "X11"},
    DetectCase{"UnknownSessionOnX11", {{"DESKTOP_SESSION", "openbox"}, {"DISPLAY", ":1"}}, DesktopFamily::X11, "X11"},
    DetectCase{"EmptyValuesCountAsUnset", {{"XDG_CURRENT_DESKTOP", ""}, {"SWAYSOCK", ""}, {"DISPLAY", ":2"}},
               DesktopFamily::X11, "X11"},
    DetectCase{"UnsupportedDesktop", {{"XDG_CURRENT_DESKTOP", "Deepin"}}, DesktopFamily::None, "Deepin"},
    DetectCase{"NoSession", {}, DesktopFamily::None, ""}
), testing_support::RowName());

} // namespace
