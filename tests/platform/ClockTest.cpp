/*
 * Tests the platform clock. It checks conversion between SYSTEMTIME fields and FILETIME counts and
 * the rejection of impossible dates. It also checks DeviceClock's fixed mode, where time and ticks
 * move only through Advance and a local bias shifts local time. ClockGuard puts back the real
 * clock and clears the bias when it leaves scope, so later tests see host time.
 */
#include "platform/Clock.h"

#include "support/TimeValues.h"

#include <gtest/gtest.h>

namespace {

// Restores the real clock and the host's zone whatever the test did.
struct ClockGuard {
    ~ClockGuard()
    {
        // Both calls run in the destructor, so a test that fails part-way still restores the
        // clock.
        DeviceClock::UseRealClock();
        DeviceClock::ClearLocalBias();
    }
};

}

TEST(Clock, FileTimeRoundTripsKnownInstants)
{
    struct Row {
        SYSTEMTIME time;
        std::uint64_t fileTime;
        WORD dayOfWeek;
    };
    // FILETIME counts 100-nanosecond steps from 1601-01-01. The 1970 row is 11644473600 seconds
    // times 10^7, and each row also checks the weekday, where 0 is Sunday.
    const Row rows[] = {
        { Date(1601, 1, 1), 0, 1 },                                  // the epoch, a Monday
        { Date(1970, 1, 1), 116444736000000000ull, 4 },              // Unix epoch, a Thursday
        { Date(2000, 2, 29, 12, 30, 15, 250), 125963010152500000ull, 2 },
        { Date(2026, 12, 13, 23, 59, 59, 999), 134416799999990000ull, 0 },
        { Date(30827, 12, 31, 23, 59, 59, 999), 0x7FFF35F4F06C58F0ull, 5 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time.wYear);
        FILETIME ft {};
        ASSERT_TRUE(SystemTimeToFileTime(&row.time, &ft));
        EXPECT_EQ(FileTimeToUInt64(ft), row.fileTime);
        SYSTEMTIME back {};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, row.time.wYear);
        EXPECT_EQ(back.wMonth, row.time.wMonth);
        EXPECT_EQ(back.wDay, row.time.wDay);
        EXPECT_EQ(back.wHour, row.time.wHour);
        EXPECT_EQ(back.wMinute, row.time.wMinute);
        EXPECT_EQ(back.wSecond, row.time.wSecond);
        EXPECT_EQ(back.wMilliseconds, row.time.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, row.dayOfWeek);
    }
}

TEST(Clock, RejectsImpossibleDates)
{
    // Rejected in order: a year before 1601, months 13 and 0, February 29 in 2026 and in 1900 (a
    // century not divisible by 400), April 31, day 0, hour 24, minute 60, second 60 and
    // millisecond 1000.
    const SYSTEMTIME bad[] = { Date(1600, 12, 31), Date(2026, 13, 1), Date(2026, 0, 1), Date(2026, 2, 29),
                               Date(1900, 2, 29), Date(2026, 4, 31), Date(2026, 1, 0), Date(2026, 1, 1, 24),
                               Date(2026, 1, 1, 0, 60), Date(2026, 1, 1, 0, 0, 60), Date(2026, 1, 1, 0, 0, 0, 1000) };
    for (const SYSTEMTIME& t : bad) {
        FILETIME ft {};
        EXPECT_FALSE(SystemTimeToFileTime(&t, &ft)) << t.wYear << '-' << t.wMonth << '-' << t.wDay;
    }
    // 2000 is divisible by 400, so its February 29 is valid.
    const SYSTEMTIME leap = Date(2000, 2, 29);
    FILETIME ft {};
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));

    // One more than 0x7FFF35F4F06C7FFF must fail to convert back to fields.
    const FILETIME tooLate = UInt64ToFileTime(0x7FFF35F4F06C7FFFull + 1);
    SYSTEMTIME out {};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &out));
}

TEST(Clock, FixedClockAdvancesOnlyWhenTold)
{
    ClockGuard guard;
    // The clock is fixed 30 seconds before the end of 2026, so a 45-second advance crosses into
    // the next year.
    DeviceClock::SetFixed(Date(2026, 12, 31, 23, 59, 30));
    const DWORD ticks = GetTickCount();
    SYSTEMTIME now {};
    GetSystemTime(&now);
    EXPECT_EQ(now.wYear, 2026);
    EXPECT_EQ(now.wSecond, 30);

    // 45,000 ms moves the time to 2027-01-01 00:00:15 and the tick count by exactly the same
    // amount.
    DeviceClock::Advance(45'000);
    GetSystemTime(&now);
    EXPECT_EQ(now.wYear, 2027);
    EXPECT_EQ(now.wMonth, 1);
    EXPECT_EQ(now.wDay, 1);
    EXPECT_EQ(now.wMinute, 0);
    EXPECT_EQ(now.wSecond, 15);
    EXPECT_EQ(GetTickCount() - ticks, 45'000u);

    // A bias of -300 puts local time five hours behind UTC: 00:00:15 becomes 19:00:15 on the last
    // day of 2026.
    DeviceClock::SetLocalBias(-300);
    SYSTEMTIME local {};
    GetLocalTime(&local);
    EXPECT_EQ(local.wYear, 2026);
    EXPECT_EQ(local.wHour, 19);

    DeviceClock::UseRealClock();
    EXPECT_FALSE(DeviceClock::IsFixed());
    GetSystemTime(&now);
    EXPECT_GE(now.wYear, 2024);
    // Back on the real clock, ticks must not fall below the value reached while fixed.
    EXPECT_GE(GetTickCount(), ticks + 45'000u);
}
