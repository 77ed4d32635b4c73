#include "screen_bits.h"

#include <windows.h>

#include <memory>
#include <type_traits>

int ScreenBitsPerPixel(const QScreen&)
{
    // The screen's device context, as the system's own bitmaps are made for it.
    const auto release = [](HDC dc) { ReleaseDC(nullptr, dc); };
    const std::unique_ptr<std::remove_pointer_t<HDC>, decltype(release)> screen(GetDC(nullptr), release);
    return GetDeviceCaps(screen.get(), BITSPIXEL) * GetDeviceCaps(screen.get(), PLANES);
}
