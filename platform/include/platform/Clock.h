#pragma once
// The device clock: system time in the calendar record, file time, and the tick count.
//
// One source serves every reader. By default it follows the host's real clock; tests and
// the headless device fix it to an instant and advance it by hand. The device's local time
// is the host's time zone (TZ) unless a fixed bias is set.

#include "platform/Types.h"

// The calendar record. wDayOfWeek: Sunday = 0 ... Saturday = 6; wMonth [1, 12];
// wDay [1, 31]; wHour [0, 23]; wMinute, wSecond [0, 59]; wMilliseconds [0, 999].
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// 100-nanosecond units since 1601-01-01 00:00, split in two halves.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

void GetSystemTime(SYSTEMTIME* utc);
void GetLocalTime(SYSTEMTIME* local);

// Milliseconds since the device started; wraps after 49.7 days.
DWORD GetTickCount();

// Fails for fields out of range (month 13, 30 February, years before 1601 or after 30827).
// The day of week is ignored on input.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime);
// Fills every field, the day of week included. Fails for instants after year 30827.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time);

// The 64-bit count a FILETIME holds, and back.
constexpr std::uint64_t FileTimeToUInt64(const FILETIME& ft)
{
    return (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
constexpr FILETIME UInt64ToFileTime(std::uint64_t value)
{
    return FILETIME { DWORD(value & 0xFFFFFFFFu), DWORD(value >> 32) };
}

// One minute on the file-time scale.
constexpr std::uint64_t FILETIME_PER_MINUTE = 600'000'000ull;

// Device control, for tests and the headless back-end. Thread-safe.
namespace DeviceClock {

// Fixes the clock at `utc`; it then moves only with Advance. The tick count keeps counting
// from where it was.
void SetFixed(const SYSTEMTIME& utc);
// Moves a fixed clock (and the tick count) forward.
void Advance(DWORD milliseconds);
// Back to the host's real clock.
void UseRealClock();
bool IsFixed();

// The device's local time becomes UTC + biasMinutes, whatever the host's time zone.
void SetLocalBias(int biasMinutes);
// Back to the host's time zone.
void ClearLocalBias();

}
