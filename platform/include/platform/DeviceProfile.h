#pragma once
// The device the program runs on: which edition of the phone, its screen, its keyboard and
// its language. Chosen once per process by HORAVISTA_DEVICE (a profile name, default
// "pocketpc-vga"). The UI language and locale are the profile's unless the environment
// chooses another (ChooseLanguage).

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
    UINT codePage { 65001 };   // the ANSI code page of 8-bit text: UTF-8 on every profile
    DWORD baseHue { 0 };       // the device colour scheme's hue
};

// The profile in force. Unknown names fall back to the default.
const DeviceProfile& CurrentProfile();
// Chooses a profile for this process (tests); false for an unknown name.
bool SelectProfile(const std::string& name);
std::vector<std::string> ProfileNames();

// The UI language and locale a run takes from its environment, or 0 to keep the profile's:
// `horavistaLang` (HORAVISTA_LANG, an LCID such as "1033" or "0x0407") wins; otherwise the
// first set of `lcAll`, `lcMessages`, `lang` (LC_ALL, LC_MESSAGES, LANG) names the desktop's
// locale ("de_CH.UTF-8" → 2055), where "C", "C.UTF-8" and "POSIX" keep the profile's.
DWORD ChooseLanguage(const char* horavistaLang, const char* lcAll, const char* lcMessages, const char* lang);
