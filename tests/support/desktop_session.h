#pragma once

#include "posix/process.h"
#include "sandbox.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A real desktop started headless by tests/desktops/harness.sh (which says
// how each one is started) for the life of the object, with the variables of
// its session (DISPLAY or WAYLAND_DISPLAY and SWAYSOCK, the session bus,
// HOME and the XDG folders) set meanwhile. When the desktop cannot start
// here, the object is empty and SkipReason() says why.
class DesktopSession {
public:
    explicit DesktopSession(const std::string& desktop, int outputs = 1);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    explicit operator bool() const { return skipReason_.empty(); }
    const std::string& SkipReason() const { return skipReason_; }

    // The desktop's own program started anew, as at a new log-on; the
    // session's variables follow it (sway's socket is a new one).
    void Restart();

    // The screen's colour at x, y, as 0xRRGGBB.
    std::uint32_t Pixel(int x, int y) const;

    // The desktops' own background colour, shown where no picture is.
    static constexpr std::uint32_t kBackground = 0x204060;

private:
    // Sets the variables the harness prints until "ready"; false when it
    // ended first.
    bool AwaitReady();

    platform::posix::ChildProcess harness_;
    std::vector<std::unique_ptr<ScopedEnv>> environment_;
    std::string skipReason_;
};

// Whether two colours are within `tolerance` of each other in every channel:
// enough for a desktop's scaling, not for a grey such as swaybg's own fill
// (3f3f3f) to pass for the desktops' colour.
bool NearColour(std::uint32_t a, std::uint32_t b, int tolerance = 20);

// Waits, up to `limit`, until every point shows its colour; gives what the
// first point that does not showed, or nothing when all did.
struct ColourAt {
    int x, y;
    std::uint32_t colour;
};
std::string AwaitColours(const DesktopSession& desktop, const std::vector<ColourAt>& points,
                         std::chrono::seconds limit = std::chrono::seconds(20));

// An uncompressed 24-bit BMP file of a picture whose left half is one colour
// and right half another.
std::string TwoColourBitmap(int width, int height, std::uint32_t left, std::uint32_t right);

} // namespace testing_support
