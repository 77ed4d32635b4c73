#pragma once

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <memory>

namespace platform::posix {

// The X library's functions this program calls, each one named once.
// clang-format off
#define MORVELANT_XCB_FUNCTIONS(F) \
    F(connect) F(connection_has_error) F(disconnect) F(flush) F(generate_id) F(get_setup) \
    F(get_maximum_request_length) F(get_extension_data) F(request_check) F(poll_for_event) \
    F(setup_roots_iterator) F(screen_next) F(setup_pixmap_formats) F(setup_pixmap_formats_length) \
    F(screen_allowed_depths_iterator) F(depth_next) F(depth_visuals) F(depth_visuals_length) \
    F(create_pixmap_checked) F(free_pixmap) F(create_gc) F(change_gc) F(free_gc) F(poly_fill_rectangle) \
    F(put_image) F(intern_atom) F(intern_atom_reply) F(get_property) F(get_property_reply) \
    F(get_property_value) F(get_property_value_length) F(change_property) F(change_window_attributes) \
    F(clear_area) F(kill_client) F(set_close_down_mode) F(get_input_focus) F(get_input_focus_reply)

// Those of its RandR extension, for the monitors.
#define MORVELANT_XCB_RANDR_FUNCTIONS(F) \
    F(randr_query_version) F(randr_query_version_reply) F(randr_get_monitors) F(randr_get_monitors_reply) \
    F(randr_get_monitors_monitors_iterator) F(randr_monitor_info_next)
// clang-format on

// A shared library opened at run time, closed with its owner.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* name);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    // Points `symbol` at the library's `name`; false when it has none.
    template <typename Symbol>
    bool Bind(const char* name, Symbol& symbol) const
    {
        symbol = reinterpret_cast<Symbol>(Find(name));
        return symbol != nullptr;
    }

private:
    void* Find(const char* name) const;
    void* handle_;
};

#define MORVELANT_XCB_MEMBER(name) decltype(&xcb_##name) name = nullptr;

// libxcb, opened when a connection to the X server is wanted instead of being
// linked into the program: linked, it and the libraries it needs would be
// searched first for every symbol the window's Qt libraries bind as they
// load, and a change run without a display would load it for nothing.
class XcbLibrary {
public:
    // Null when the library, or one of its functions, cannot be found.
    static std::unique_ptr<const XcbLibrary> Open();
    MORVELANT_XCB_FUNCTIONS(MORVELANT_XCB_MEMBER)

private:
    XcbLibrary() : library_("libxcb.so.1") {}
    bool Bind();
    SharedLibrary library_;
};

// libxcb-randr, opened on its own: only the pictures of the whole screen ask for
// the monitors.
class XcbRandrLibrary {
public:
    static std::unique_ptr<const XcbRandrLibrary> Open();
    xcb_extension_t* id = nullptr;
    MORVELANT_XCB_RANDR_FUNCTIONS(MORVELANT_XCB_MEMBER)

private:
    XcbRandrLibrary() : library_("libxcb-randr.so.0") {}
    bool Bind();
    SharedLibrary library_;
};

#undef MORVELANT_XCB_MEMBER

// A connection to an X server, closed with its owner.
class XcbConnection {
public:
    // `display` as in DISPLAY; null for DISPLAY itself.
    XcbConnection(const XcbLibrary& xcb, const char* display);
    ~XcbConnection() { xcb_.disconnect(connection_); }
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    bool Failed() const { return xcb_.connection_has_error(connection_) != 0; }
    xcb_connection_t* get() const { return connection_; }
    // The screen the display name chose.
    int screenNumber() const { return screenNumber_; }

private:
    const XcbLibrary& xcb_;
    int screenNumber_ = 0;
    xcb_connection_t* connection_;
};

} // namespace platform::posix
