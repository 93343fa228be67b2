#pragma once
// Calendar arithmetic of the date picker: the Gregorian month lengths and weekdays, and a
// month laid out in 6 week rows of 7 days, Monday first.
//
//   June 2025 (30 days, the 30th a Monday): day 30 in slot 35, day 1 in slot 6 (the Sunday
//   of row 0). February 2026 (from a Sunday): day 1 in slot 6, day 28 in slot 33. A month
//   that starts on a Monday starts in row 1: April 2024, day 1 in slot 7, day 30 in slot 36.

#include "platform/Clock.h"

#include <array>

constexpr int kMonthSlots = 42;

// Leap years: divisible by 4 and not by 100, or divisible by 400 (2000 yes, 1900 and 2100 no).
bool IsLeapYear(int year);
// [28, 31]; 0 for a month outside [1, 12].
int DaysInMonth(int year, int month);
// Sunday 0 … Saturday 6.
int WeekdayOf(int year, int month, int day);

struct MonthSlots {
    std::array<int, kMonthSlots> days {}; // a day number [1, 31], or 0 for an empty cell
    int first { 0 };                      // the slot of day 1
    int last { 0 };                       // the slot of the last day
};

// The month as the grid shows it: the last day in row 5 when ending it in row 4 would not
// leave row 0 a day after its first slot, else in row 4.
MonthSlots LayOutMonth(int year, int month);

// `date` moved by `days` whole days through the file-time scale, weekday recomputed.
SYSTEMTIME MoveDays(const SYSTEMTIME& date, int days);
