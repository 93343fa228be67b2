#pragma once
// Process-wide facts about the device the program runs on, read once from the device
// profile: the edition (touch screen or phone) and whether the screen is high resolution.
// Any thread may call these; the answer never changes during a run.

// True on the touch-screen edition (platform type "PocketPC"), false on the phone edition.
bool IsPocketPC();

// True when the screen is wider than 479 pixels: a 480 × 640 screen is high resolution,
// 240 × 320 is not. Chooses image n over n + 1 (see ImageIds.h).
bool IsHiRes();

// Whether the device has a hardware keyboard: on the touch-screen edition the DWORD
// "HasKeyboard" under HKEY_CURRENT_USER "Software\Microsoft\Shell" (missing: none), read
// at each call; the phone edition never has one.
bool HasKeyboard();

// The pure forms, for a given screen: IsHiResWidth(480) → true, IsHiResWidth(479) → false.
constexpr bool IsHiResWidth(int screenWidth) { return screenWidth > 479; }
