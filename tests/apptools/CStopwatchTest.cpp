/*
 * Checks the stopwatch's time arithmetic and its running state against millisecond tick values
 * passed in by hand, so no real clock is involved. SplitTime breaks a tick count into hours,
 * minutes, seconds and hundredths, and StopwatchText formats that split. CStopwatch takes its
 * ticks through Start, Sample and Stop, adds time only while running, and keeps each lap as a pair
 * of total and lap texts.
 */
#include "CStopwatch.h"

#include <gtest/gtest.h>

TEST(StopwatchTime, SplitAndText)
{
    struct Row {
        DWORD milliseconds;
        const wchar_t* text;
    };
    // 3,723,450 ms is 3,600,000 + 120,000 + 3,000 + 450, giving one hour, two minutes, three
    // seconds and 45 hundredths. The largest DWORD, 4,294,967,295 ms, gives 1193 hours with
    // 167,295 ms left, which is 02:47:29 after the cut.
    const Row rows[] = {
        { 0, L"00:00:00:00" },
        { 9, L"00:00:00:00" },      // hundredths are cut, not rounded
        { 999, L"00:00:00:99" },
        { 3'723'450, L"01:02:03:45" },
        { 359'999'999, L"99:59:59:99" },
        { 360'000'000, L"100:00:00:00" }, // past 99 hours the hours take a third digit
        { 0xFFFFFFFFu, L"1193:02:47:29" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(StopwatchText(SplitTime(row.milliseconds)), row.text) << row.milliseconds;
    const StopwatchTime t = SplitTime(3'723'450);
    EXPECT_EQ(t.hours, 1);
    EXPECT_EQ(t.minutes, 2);
    EXPECT_EQ(t.seconds, 3);
    EXPECT_EQ(t.hundredths, 45);
}

TEST(Stopwatch, StartStopStartContinues)
{
    CStopwatch watch;
    watch.Start(5'000);
    watch.Sample(6'500);
    watch.Stop(7'000, true);
    EXPECT_FALSE(watch.Running());
    EXPECT_EQ(watch.Elapsed(), 2'000u); // the stop itself is a sample
    EXPECT_TRUE(watch.Laps().empty()) << "a stop without laps records nothing";
    watch.Sample(60'000); // stopped: no time passes
    watch.Start(100'000);
    watch.Sample(100'250);
    // Only the running spans count: 7,000 − 5,000 before the stop plus 100,250 − 100,000 after the
    // restart gives 2,250. The sample at 60,000 while stopped adds nothing.
    EXPECT_EQ(watch.Elapsed(), 2'250u);
    EXPECT_EQ(StopwatchText(watch.Current()), L"00:00:02:25");
}

TEST(Stopwatch, AStopAfterALapRecordsTheRest)
{
    CStopwatch watch;
    watch.Start(0);
    watch.Sample(1'230);
    watch.Lap();
    watch.Sample(1'300);
    watch.Stop(4'560, true);
    ASSERT_EQ(watch.Laps().size(), 2u);
    EXPECT_EQ(watch.Laps()[0].total, L"00:00:01:23");
    EXPECT_EQ(watch.Laps()[0].lap, L"00:00:01:23");
    EXPECT_EQ(watch.Laps()[1].total, L"00:00:04:56");
    // The final lap runs from the first lap's 1,230 to the stop at 4,560, giving 3,330 ms. The
    // sample at 1,300 does not move the lap's start.
    EXPECT_EQ(watch.Laps()[1].lap, L"00:00:03:33");

    // Stopped for good: no lap, and a stop without its final lap records nothing either.
    watch.Lap();
    EXPECT_EQ(watch.Laps().size(), 2u);
    watch.Start(10'000);
    watch.Stop(10'500, false);
    EXPECT_EQ(watch.Laps().size(), 2u);
    // The second run adds 10,500 − 10,000 = 500 to the earlier 4,560.
    EXPECT_EQ(watch.Elapsed(), 5'060u);
}

TEST(Stopwatch, ResetOnlyWhileStopped)
{
    CStopwatch watch;
    watch.Start(0);
    watch.Sample(1'000);
    watch.Lap();
    watch.Reset();
    // Reset is ignored while running, so the second already measured stays.
    EXPECT_EQ(watch.Elapsed(), 1'000u);
    watch.Stop(2'000, true);
    watch.Reset();
    EXPECT_EQ(watch.Elapsed(), 0u);
    EXPECT_TRUE(watch.Laps().empty());
    // The next lap counts from zero again.
    watch.Start(50'000);
    watch.Sample(50'700);
    watch.Lap();
    // The lap is 50,700 − 50,000 = 700 ms, shown as 70 hundredths, with no trace of the lap
    // recorded before the reset.
    EXPECT_EQ(watch.Laps()[0].lap, L"00:00:00:70");
}

TEST(Stopwatch, TheTickCountWrappingAroundIsHarmless)
{
    CStopwatch watch;
    watch.Start(0xFFFFFF00u);
    watch.Sample(0x00000100u);
    // Unsigned subtraction wraps: 0x100 − 0xFFFFFF00 modulo 2^32 is 0x200, which is the 0x100
    // ticks before the wrap plus the 0x100 after it.
    EXPECT_EQ(watch.Elapsed(), 0x200u);
}
