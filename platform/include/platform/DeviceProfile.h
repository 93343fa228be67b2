#pragma once
// The device the program runs on: which edition of the phone, its screen, its keyboard and
// its language. Chosen once per process by HORAVISTA_DEVICE (a profile name, default
// "pocketpc-vga"); HORAVISTA_LANG (an LCID such as 1033) overrides the UI language and
// locale.

#include "platform/Types.h"

#include <string>
#include <vector>

struct DeviceProfile {
    std::string name;          // "pocketpc-vga"
    std::wstring platformType; // L"PocketPC" (touch screen) or L"SmartPhone" (phone edition)
    int width { 480 };         // screen pixels
    int height { 640 };
    int dpi { 192 };
    bool hasKeyboard { false };
    DWORD uiLanguage { 1049 }; // LCID of the UI language
    DWORD locale { 1049 };     // LCID of dates and numbers
    UINT codePage { 1251 };    // the ANSI code page of 8-bit text
    DWORD baseHue { 0 };       // the device colour scheme's hue
};

// The profile in force. Unknown names fall back to the default.
const DeviceProfile& CurrentProfile();
// Chooses a profile for this process (tests); false for an unknown name.
bool SelectProfile(const std::string& name);
std::vector<std::string> ProfileNames();
