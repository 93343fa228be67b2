#pragma once
// The device's locale and code pages: dates and times formatted with a picture in the
// locale's language (month and day names from the host's locale data), and conversion
// between 8-bit text and wide text.
//
// The locale comes from the device profile (by default 1049, Russian, ru-RU), which
// HORAVISTA_LANG or the desktop's locale may override (DeviceProfile.h). The ANSI code page
// is UTF-8 (65001) on every profile, so every 8-bit text the program stores is UTF-8.
// Any thread may call these.

#include "platform/Clock.h"

using LCID = DWORD;
using LANGID = WORD;
using UINT = std::uint32_t;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

LCID GetUserDefaultLCID();
LANGID GetUserDefaultUILanguage();

// Date pictures: d, dd (day), ddd, dddd (abbreviated and full day name), M, MM (month),
// MMM, MMMM (abbreviated and full month name), yy, yyyy (year); text in single quotes
// is copied ('' is a quote; an unclosed quote runs to the end). A month name is in the
// form that goes with a day number when the picture has one ("13 декабря"), else the form
// that stands alone ("Декабрь 2026"); a name that starts the text is capitalised.
//   "MMM dd yyyy'" on 13 Dec 2026: ru-RU "Дек. 13 2026", en-US "Dec 13 2026"
// With a null picture, DATE_SHORTDATE or DATE_LONGDATE picks the locale's own form.
constexpr DWORD DATE_SHORTDATE = 0x1;
constexpr DWORD DATE_LONGDATE = 0x2;

// Writes the text and a terminator; returns the characters written, terminator included.
// With size 0 returns the size needed. 0 on failure (bad date, buffer too small).
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, const WCHAR* picture, WCHAR* text, int size);

// Time pictures: h, hh (12-hour), H, HH (24-hour), m, mm, s, ss, t, tt (AM/PM marker).
// With a null picture, the locale's own form: "HH:mm:ss" in ru-RU, "h:mm:ss a" in en-US.
// The flags then remove the seconds, remove the marker, or force 24-hour hours.
constexpr DWORD TIME_NOSECONDS = 0x2;
constexpr DWORD TIME_NOTIMEMARKER = 0x4;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x8;

int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* picture, WCHAR* text, int size);

// Code pages: CP_ACP is the device's ANSI code page (CP_UTF8); the single-byte Windows code
// pages 1250–1258 stay for explicit conversions (names that older builds wrote in 1252).
// Invalid UTF-8 becomes U+FFFD.
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

UINT GetACP();

// `count` −1 converts up to and including the terminator. Returns the characters written
// (or needed, when `size` is 0); 0 on failure.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int count, WCHAR* wide, int size);
// Characters the code page cannot hold become `defaultChar` (default "?"); *usedDefault
// tells whether that happened.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int count, char* text, int size,
                        const char* defaultChar, BOOL* usedDefault);

namespace Device {

// Device settings, for the device profile and tests.
void SetLocale(LCID locale); // UI language and locale together
void SetAnsiCodePage(UINT codePage);

// The LCID of a POSIX locale name: "de_CH.UTF-8" → 2055, "de" → 1031 (the language's likely
// country), "zh" → 2052. 0 for "C", "POSIX", "C.UTF-8" and names ICU does not know.
LCID LcidOfPosixLocale(const char* name);

}
