// Clicks on KWin's Wayland session, where no common tool can: through KWin's
// fake input protocol, which KWin offers only to a program whose desktop entry,
// found by the program's path in Exec=, lists it under
// X-KDE-Wayland-Interfaces; the harness writes such an entry for this program
// into the session.
//
// kwin_pointer X Y CLICKS   the pointer to X,Y of the screen, then CLICKS
//                           clicks of the left button, 100 ms apart (none:
//                           the pointer only moves)
// kwin_pointer hold         a pointer device that stays until the program is
//                           ended: KWin's virtual outputs come with no input
//                           devices, and the seat has a pointer only while a
//                           device gives it one. A window asks for the pointer
//                           when the seat gains one; clicks from a device made
//                           for them alone would end before it had.
#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Disconnect {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct DestroyRegistry {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};
struct DestroyFakeInput {
    void operator()(org_kde_kwin_fake_input* input) const { org_kde_kwin_fake_input_destroy(input); }
};

// Absolute motion came with the protocol's version 3.
constexpr uint32_t kAbsoluteMotion = 3;

void Announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto& input = *static_cast<std::unique_ptr<org_kde_kwin_fake_input, DestroyFakeInput>*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= kAbsoluteMotion)
        input.reset(static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kAbsoluteMotion)));
}

void Withdrawn(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener{Announced, Withdrawn};

int Fail(const char* why)
{
    std::fprintf(stderr, "kwin_pointer: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool hold = argc == 2 && std::strcmp(argv[1], "hold") == 0;
    if (argc != 4 && !hold) {
        std::fputs("usage: kwin_pointer X Y CLICKS | hold\n", stderr);
        return 2;
    }

    std::unique_ptr<wl_display, Disconnect> display(wl_display_connect(nullptr));
    if (!display)
        return Fail("cannot connect to the Wayland display");
    std::unique_ptr<org_kde_kwin_fake_input, DestroyFakeInput> input;
    std::unique_ptr<wl_registry, DestroyRegistry> registry(wl_display_get_registry(display.get()));
    wl_registry_add_listener(registry.get(), &kRegistryListener, &input);
    if (wl_display_roundtrip(display.get()) < 0)
        return Fail("the Wayland display did not answer");
    if (!input)
        return Fail("the compositor offers this program no fake input");

    org_kde_kwin_fake_input_authenticate(input.get(), "Morvelant's desktop lab", "clicks in the program's window");
    if (hold) {
        while (wl_display_dispatch(display.get()) >= 0) {
        }
        return 0;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const int clicks = std::atoi(argv[3]);
    org_kde_kwin_fake_input_pointer_motion_absolute(input.get(), wl_fixed_from_int(x), wl_fixed_from_int(y));
    for (int i = 0; i < clicks; ++i) {
        if (i > 0)
            usleep(100 * 1000);
        org_kde_kwin_fake_input_button(input.get(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        org_kde_kwin_fake_input_button(input.get(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        if (wl_display_flush(display.get()) < 0)
            return Fail("the Wayland display did not answer");
    }
    if (wl_display_roundtrip(display.get()) < 0)
        return Fail("the Wayland display did not answer");
    return 0;
}
