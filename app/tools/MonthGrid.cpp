/*
 * Gregorian calendar helpers for the date picker: month lengths, weekdays by Sakamoto's formula,
 * the 42-slot month layout worked back from the last day's weekday, and whole-day moves done on
 * the file-time scale.
 */
#include "MonthGrid.h"

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return IsLeapYear(year) ? 29 : 28;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    default: return 0;
    }
}

int WeekdayOf(int year, int month, int day)
{
    // Sakamoto's method over the Gregorian calendar.
    static constexpr int kMonthShift[] = { 0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4 };
    if (month < 3)
        year -= 1;
    const int m = month >= 1 && month <= 12 ? month : 1;
    const int w = (year + year / 4 - year / 100 + year / 400 + kMonthShift[m - 1] + day) % 7;
    // C++ % keeps the sign of a negative sum, so negative years are brought back into 0..6.
    return w < 0 ? w + 7 : w;
}

MonthSlots LayOutMonth(int year, int month)
{
    MonthSlots out;
    const int n = DaysInMonth(year, month);
    if (n == 0)
        return out;
    // Monday is column 0, Sunday column 6.
    const int col = (WeekdayOf(year, month, n) + 6) % 7;
    // June 2025 as a worked case: the 30th is a Monday, so col is 0. Then 0-30+35=5 is under 7, so
    // last is slot 35 and first is slot 6.
    out.last = col - n + 35 < 7 ? col + 35 : col + 28;
    out.first = out.last - n + 1;
    for (int k = 0; k < n; ++k)
        out.days[std::size_t(out.last - k)] = n - k;
    return out;
}

SYSTEMTIME MoveDays(const SYSTEMTIME& date, int days)
{
    SYSTEMTIME day = date;
    // Midnight is converted so that only whole days move; the time of day is copied back
    // afterwards.
    day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = 0;
    FILETIME ft {};
    if (!SystemTimeToFileTime(&day, &ft))
        return date;
    // 864'000'000'000 is one day in 100-nanosecond file-time ticks. A move before 1601 returns
    // `date` unchanged.
    const std::int64_t moved = std::int64_t(FileTimeToUInt64(ft)) + std::int64_t(days) * 864'000'000'000LL;
    if (moved < 0)
        return date;
    SYSTEMTIME out {};
    const FILETIME back = UInt64ToFileTime(std::uint64_t(moved));
    if (!FileTimeToSystemTime(&back, &out))
        return date;
    out.wHour = date.wHour;
    out.wMinute = date.wMinute;
    out.wSecond = date.wSecond;
    out.wMilliseconds = date.wMilliseconds;
    return out;
}
