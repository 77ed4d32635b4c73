#pragma once

class OpacityVeil;
class QWidget;

// A window's own transparency, 0 (transparent) to 255 (opaque). Windows and
// X11 blend a window with what lies behind it from a property of the window
// (the layered window; the opacity property, which a compositing manager
// honours). The Wayland protocol has no such request: there, and on XWayland
// in a Wayland session, the window gets a surface with an alpha channel and
// paints itself translucent, which every compositor blends.
class WindowOpacity {
public:
    enum class Way { WindowProperty, ClientSide };
    // The way of the platform Qt runs on, and of the session.
    static Way ForPlatform();

    // Once the window's controls exist and before it is first shown: a
    // surface gets its alpha channel when it is made.
    WindowOpacity(QWidget* window, Way way);

    void Set(int opacity);

private:
    QWidget* window_;
    OpacityVeil* veil_ = nullptr; // the client side's
};
