#pragma once
// Where the device's screen is shown, and the input a user gives it.
//
// The screen is shown by a back-end: "sdl", a desktop window (the phone screen, doubled for
// screens 240 pixels wide), or "headless", the framebuffer alone (tests, screenshots, no
// display). HORAVISTA_VIDEO=headless, or a machine with no display, chooses headless.
//
// Desktop keys stand for the phone's: arrows = navigation pad, Enter = action, F1/F2 = left
// and right soft key, Escape = Back; typed text arrives as characters; the mouse is the stylus.

#include "platform/Windows.h"

#include <string>

namespace Device {

// Opens the back-end on the calling thread, which becomes the window thread whose waits
// also wait for input. Returns "sdl" or "headless".
std::string OpenDisplay();
void CloseDisplay();

// Input as a user gives it, queued for the window thread. Keys go to the focused window
// (else the foreground one); the stylus goes to the window that captured it, else to the
// enabled window under the point (screen coordinates; the message carries client ones).
void KeyDown(WPARAM key);
void KeyUp(WPARAM key);
void PressKey(WPARAM key); // down, then up
void TypeText(const std::wstring& text);
void StylusDown(int x, int y);
void StylusMove(int x, int y);
void StylusUp(int x, int y);
void Tap(int x, int y);
void Drag(int fromX, int fromY, int toX, int toY, int steps);

// The topmost visible window under a screen point, descending into children; null when none.
HWND WindowFromPoint(POINT point);

// Handles every message of the calling thread (posted, paint, due timers) until none is left.
void RunUntilIdle();

// Writes the screen as a PNG file.
bool SaveScreenPng(const std::string& path);

}
