#pragma once

class QScreen;

// Bits per pixel of the screen's pixel format, the depth of a bitmap made to
// match it: what the display stores per pixel, which may exceed the colour
// depth Qt reports (an X screen of depth 24 stores 32 bits a pixel).
int ScreenBitsPerPixel(const QScreen& screen);
