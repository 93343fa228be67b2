// The date picker's calendar: month lengths, weekdays and the six-week layout.

#include "MonthGrid.h"

#include "support/TimeValues.h"

#include <gtest/gtest.h>

TEST(MonthGrid, FebruaryFollowsTheLeapYears)
{
    const struct {
        int year;
        int days;
    } rows[] = { { 1900, 28 }, { 2000, 29 }, { 2024, 29 }, { 2025, 28 }, { 2100, 28 } };
    for (const auto& row : rows)
        EXPECT_EQ(DaysInMonth(row.year, 2), row.days) << row.year;
    EXPECT_EQ(DaysInMonth(2026, 4), 30);
    EXPECT_EQ(DaysInMonth(2026, 12), 31);
    EXPECT_EQ(DaysInMonth(2026, 13), 0);
}

TEST(MonthGrid, WeekdaysAndLayouts)
{
    EXPECT_EQ(WeekdayOf(2026, 3, 1), 0);   // Sunday
    EXPECT_EQ(WeekdayOf(2000, 2, 29), 2);  // Tuesday
    EXPECT_EQ(WeekdayOf(1900, 1, 1), 1);   // Monday
    const struct {
        int year, month;
        int first, last;
    } rows[] = {
        { 2025, 6, 6, 35 },   // 30 days ending on a Monday: starts on the Sunday of row 0
        { 2024, 4, 7, 36 },   // starts on a Monday: in row 1, row 0 left empty
        { 2026, 2, 6, 33 },   // 28 days from a Sunday
        { 2026, 3, 6, 36 },   // 31 days from a Sunday
        { 2021, 2, 7, 34 },   // 28 days from a Monday
    };
    for (const auto& row : rows) {
        const MonthSlots slots = LayOutMonth(row.year, row.month);
        EXPECT_EQ(slots.first, row.first) << row.year << "-" << row.month;
        EXPECT_EQ(slots.last, row.last) << row.year << "-" << row.month;
        EXPECT_EQ(slots.days[std::size_t(slots.first)], 1);
        EXPECT_EQ(slots.days[std::size_t(slots.last)], DaysInMonth(row.year, row.month));
        EXPECT_EQ(slots.first % 7, (WeekdayOf(row.year, row.month, 1) + 6) % 7);
    }
    const SYSTEMTIME moved = MoveDays(Date(2024, 2, 28, 9, 30), 2);
    EXPECT_EQ(moved.wMonth, 3);
    EXPECT_EQ(moved.wDay, 1);
    EXPECT_EQ(moved.wHour, 9);
}
