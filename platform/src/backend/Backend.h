#pragma once
// The one door between the device and a display back-end: a few functions, called on the
// window thread except `wake`.

#include "platform/Screen.h"

namespace Device {

struct Backend {
    const char* name;
    // Shows a screen of this size; false when it cannot (no display).
    bool (*open)(int width, int height);
    // Copies the changed part of the screen to the display.
    void (*present)(const ScreenPixels& screen, const RECT& changed);
    // Waits for input up to `milliseconds` (0xFFFFFFFF: until woken) and turns it into
    // device input (Display.h).
    void (*waitForInput)(DWORD milliseconds);
    // Ends a waitForInput early; any thread.
    void (*wake)();
    void (*close)();
    // Keeps the display from sleeping for the next `milliseconds` (the idle-timer reset).
    void (*keepAwake)(DWORD milliseconds);
};

// The SDL back-end; null when the build has none.
const Backend* SdlBackend();

}
