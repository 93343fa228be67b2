#pragma once
// The device's screen: one 32-bit framebuffer of the profile's size that windows paint on,
// and the record of what changed since the back-end last presented it.

#include "platform/Gdi.h"

namespace Device {

// The screen's pixels (blue, green, red, unused), `pitch` bytes per row, top row first.
struct ScreenPixels {
    const BYTE* pixels;
    int width;
    int height;
    int pitch;
};
// Valid until the process ends; read on the window thread.
ScreenPixels Screen();

// The union of the screen areas painted since the last call; empty when nothing changed.
RECT TakeScreenChanges();

}
