// The window painting itself translucent, as it does where the system has no
// window opacity of its own (Wayland), over the real window's controls. What
// a compositor shows is checked on real desktops by
// tests/desktops/transparency_test.sh.
#include "ui_support.h"
#include "window_opacity.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using testing_support::FormSandbox;

namespace {

// The window as painted, every pixel with its alpha.
QImage Painted(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The largest difference, over all pixels and channels, between a painting
// at `opacity` and the opaque one, and whether every pixel's alpha is
// `opacity`.
struct Difference {
    int colour = 0;
    bool alphaEverywhere = true;
};

Difference Compare(const QImage& translucent, const QImage& opaque, int opacity)
{
    Difference difference;
    for (int y = 0; y < opaque.height(); ++y) {
        for (int x = 0; x < opaque.width(); ++x) {
            const QRgb seen = translucent.pixel(x, y);
            const QRgb designed = opaque.pixel(x, y);
            difference.alphaEverywhere = difference.alphaEverywhere && std::abs(qAlpha(seen) - opacity) <= 1;
            for (const int shift : {16, 8, 0}) {
                const int channel = static_cast<int>((seen >> shift) & 0xFF)
                                    - static_cast<int>((designed >> shift) & 0xFF);
                difference.colour = std::max(difference.colour, std::abs(channel));
            }
        }
    }
    return difference;
}

TEST(WindowOpacity, ClientSideLeavesEveryControlLookingAsPaintedOpaque)
{
    FormSandbox sandbox;
    TForm1& form = sandbox.Create();
    // The window's own way on this platform is the property; the client
    // side's is laid over it.
    WindowOpacity opacity(&form, WindowOpacity::Way::ClientSide);
    // The style draws the slider's tick marks in another shade at the
    // window's very first painting; the reference is a later one.
    Painted(form);
    const QImage opaque = Painted(form);

    opacity.Set(150);
    const Difference difference = Compare(Painted(form), opaque, 150);
    EXPECT_TRUE(difference.alphaEverywhere);
    // Colours come back from alpha 150 within its rounding: texts, frames
    // and pictures are painted as before.
    EXPECT_LE(difference.colour, 2);

    opacity.Set(255);
    EXPECT_EQ(Painted(form), opaque) << "the opaque window is painted as without translucency";
}

} // namespace
