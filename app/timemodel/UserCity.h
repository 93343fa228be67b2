#pragma once
// What a user-defined city may hold, and reading it from what the user typed.

#include <string>
#include <string_view>

// Typed text as the 8-bit name stored in the place list: UTF-8, cut at 255 bytes on a
// character boundary ("Москва-Сити" → 21 bytes).
std::string NarrowUserText(std::wstring_view text);

// A standard offset in minutes from decimal digits with an optional sign:
// "+60" -> 60, "-570" -> -570. False for other characters, an empty text, or a value
// outside [-720, 720].
bool ParseUserOffset(std::wstring_view text, int& minutes);

// A latitude or longitude in decimal degrees with a point as the separator:
// "-33.87" -> -33.87. False for anything else or a value not strictly inside (-180, 180).
bool ParseUserCoordinate(std::wstring_view text, float& degrees);
