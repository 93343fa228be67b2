#pragma once
// The user's persistent settings and their registry values under HKEY_CURRENT_USER
// "Software\Quillfern\Horavista". Read at start, written at exit.

#include "platform/Types.h"

#include <array>
#include <string>

struct Settings {
    bool use24 { false };      // "Use24": 24-hour clock
    bool useFH { false };      // "UseFH": temperatures in Fahrenheit
    bool useMPH { true };      // "UseMPH": wind speed in miles per hour
    bool useMBAR { true };     // "UseMBAR": pressure in millibar (else inches)
    int theme { 2 };           // "Theme": 0 black, 1 white, 2 device colour; [0, 2]
    int view { 0 };            // "View": screen shown at start; [0, 3]
    bool showIconBar { true }; // "ShowIconBar"
    // "Keymap": the character each hardware key assigned to a calculator action delivers
    // (0: none), in the order 7 8 9 0 backspace enter 4 5 6 . * / 1 2 3 = + -.
    std::array<DWORD, 18> keymap {};
};

// The stored settings: a missing value, or one of another type, keeps its default; a
// Theme of 3 or more is 2, a View of 4 or more is 3.
Settings LoadSettings();
// Writes all eight values, creating the key when needed. False when the key cannot be
// created or a value cannot be written.
bool SaveSettings(const Settings& settings);

// The product's web page that the About page's Web key opens: the string "ProductPage" when
// it is an http or https address (at most 2047 characters), else kDefaultProductPage. Only
// read, never written.
constexpr const wchar_t* kDefaultProductPage = L"http://www.quillfern.example/";
std::wstring LoadProductPage();
