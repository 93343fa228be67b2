#pragma once
// The program's process-wide handles, set during start-up and read by every screen.

#include "platform/Resources.h"
#include "platform/Windows.h"

// The image library "graphics.dll" (null until loaded, or when missing: pictures then stay
// undrawn).
HMODULE ImageLibrary();
void SetImageLibrary(HMODULE library);

// The main frame's window, so that pages can post to it.
HWND MainFrame();
void SetMainFrame(HWND frame);
