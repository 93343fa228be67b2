#pragma once
// Dates and instants written as the calendar reads them, for time tests.

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>

inline SYSTEMTIME Date(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    SYSTEMTIME t {};
    t.wYear = WORD(y);
    t.wMonth = WORD(m);
    t.wDay = WORD(d);
    t.wHour = WORD(h);
    t.wMinute = WORD(min);
    t.wSecond = WORD(s);
    t.wMilliseconds = WORD(ms);
    return t;
}

// The file-time instant of a date and time, e.g. Instant(2026, 3, 29, 2, 0).
inline std::uint64_t Instant(int y, int m, int d, int h, int min)
{
    const SYSTEMTIME t = Date(y, m, d, h, min);
    FILETIME ft {};
    EXPECT_TRUE(SystemTimeToFileTime(&t, &ft));
    return FileTimeToUInt64(ft);
}
