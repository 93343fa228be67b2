/*
 * Turns the textual transition rules of the zone data into dates. ParseTransition fixes a rule to
 * a calendar date of a given year, and TransitionInstant turns that date into a file-time count.
 * DaylightPeriodFor pairs a start instant with an end instant and shifts one of them by a year for
 * rules whose summer spans the new year. ResolveDaylightPeriod looks up the rule texts first, and
 * FormatUtcOffset is a separate formatter.
 */
#include "ZoneTime.h"

#include "CTimeZoneDB.h"

#include <array>
#include <cstdlib>
#include <cwchar>

namespace {

constexpr std::array<std::string_view, 5> kOrdinals { "First", "Second", "Third", "Fouth", "Last" };
constexpr std::array<std::string_view, 7> kWeekdays { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
constexpr std::array<std::string_view, 12> kMonths { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// Index of the three letters at `at` in `names`, or -1 (also when the text is too short).
template<std::size_t N>
int IndexAt(std::string_view text, std::size_t at, const std::array<std::string_view, N>& names)
{
    if (at + 3 > text.size())
        return -1;
    for (std::size_t i = 0; i < N; ++i) {
        if (text.substr(at, 3) == names[i])
            return int(i);
    }
    return -1;
}

// Two decimal digits at `at`, or -1.
int TwoDigitsAt(std::string_view text, std::size_t at)
{
    if (at + 2 > text.size())
        return -1;
    const char tens = text[at];
    const char ones = text[at + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return -1;
    return (tens - '0') * 10 + (ones - '0');
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int year, int month)
{
    constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Sunday = 0 ... Saturday = 6 (Sakamoto's method), for any Gregorian date.
int Weekday(int year, int month, int day)
{
    constexpr int offsets[] = { 0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4 };
    if (month < 3)
        year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

}

bool ParseTransition(std::string_view s, int year, SYSTEMTIME& out)
{
    if (year < 1601 || year > 30826)
        return false;

    int ordinal = -1;
    std::size_t length = 0;
    // No ordinal is a prefix of another, so the first match is the only one. With no match, the
    // text must be a fixed date.
    for (std::size_t i = 0; i < kOrdinals.size(); ++i) {
        if (s.starts_with(kOrdinals[i])) {
            ordinal = int(i);
            length = kOrdinals[i].size();
            break;
        }
    }

    int day = 0;
    int weekday = -1;
    bool after = false;
    // In the fixed-date form the month follows the two day digits: "25Dec" has Dec at 2.
    std::size_t monthAt = 2;
    if (ordinal < 0) {
        day = TwoDigitsAt(s, 0);
    } else {
        weekday = IndexAt(s, length, kWeekdays);
        if (weekday < 0)
            return false;
        after = s.substr(length + 3).starts_with("After"); // length + 3 <= size: a weekday was there
        if (after) {
            // Offsets for "FirstSunAfter08Mar": the ordinal has 5 letters, so the weekday is at 5,
            // "After" at 8, the day at 13 (length + 8) and the month at 15 (length + 10).
            day = TwoDigitsAt(s, length + 8);
            monthAt = length + 10;
        } else {
            monthAt = length + 3;
        }
    }

    const int month = IndexAt(s, monthAt, kMonths) + 1;
    // The layout is month, separator, hour, separator, minute, so in "Mar 02:00" the hour is at
    // month + 4 and the minute at month + 7. A failed month lookup gives 0 here, and that is
    // refused.
    const int hour = TwoDigitsAt(s, monthAt + 4);
    const int minute = TwoDigitsAt(s, monthAt + 7);
    if (month < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    const bool needsDay = ordinal < 0 || after;
    if (needsDay && (day < 1 || day > DaysInMonth(year, month)))
        return false;

    int resultMonth = month;
    if (ordinal >= 0 && after) {
        // Walk forward to the weekday; leaving the month stops at the 1st of the next one.
        while (Weekday(year, month, day) != weekday) {
            if (++day > DaysInMonth(year, month)) {
                day = 1;
                resultMonth = month + 1;
                break;
            }
        }
    } else if (ordinal >= 0) {
        // In March 2010, 1 March is a Monday (1), so first = 1 + (0 - 1 + 7) % 7 = 7. Then 7 + 28
        // = 35 exceeds 31, so the last Sunday is the 28th. Since first + 21 is at most 28, every
        // n-th day stays inside the month.
        const int first = 1 + (weekday - Weekday(year, month, 1) + 7) % 7; // [1, 7]
        const int last = first + 28 <= DaysInMonth(year, month) ? first + 28 : first + 21;
        day = ordinal == 4 ? last : first + 7 * ordinal;
    }

    int resultYear = year;
    if (resultMonth == 13) {
        resultMonth = 1;
        resultYear += 1;
    }
    out = SYSTEMTIME {};
    out.wYear = WORD(resultYear);
    out.wMonth = WORD(resultMonth);
    out.wDay = WORD(day);
    // The weekday is recomputed because the walk may have moved the date into the next month.
    out.wDayOfWeek = WORD(Weekday(resultYear, resultMonth, day));
    out.wHour = WORD(hour);
    out.wMinute = WORD(minute);
    return true;
}

namespace {

bool TransitionInstant(std::string_view text, int year, SYSTEMTIME& date, std::uint64_t& instant)
{
    FILETIME ft {};
    // The conversion applies no time zone, so the instant stays in the rule's local standard time.
    if (!ParseTransition(text, year, date) || !SystemTimeToFileTime(&date, &ft))
        return false;
    instant = FileTimeToUInt64(ft);
    return true;
}

}

DaylightPeriod DaylightPeriodFor(std::string_view startText, std::string_view endText, int localYear,
                                 int localMonth)
{
    DaylightPeriod period;
    SYSTEMTIME start {};
    SYSTEMTIME end {};
    std::uint64_t startInstant = 0;
    std::uint64_t endInstant = 0;
    if (!TransitionInstant(startText, localYear, start, startInstant)
        || !TransitionInstant(endText, localYear, end, endInstant))
        return period;

    // Southern rules: summer runs across the turn of the year.
    if (start.wMonth > end.wMonth) {
        // After the end month the coming summer is meant, so the end moves to next year. Up to and
        // including the end month the current summer is meant, so the start moves back. Read in
        // April, an October–April rule gives the previous October to this April.
        const bool ok = localMonth > end.wMonth
            ? TransitionInstant(endText, localYear + 1, end, endInstant)
            : TransitionInstant(startText, localYear - 1, start, startInstant);
        if (!ok)
            return period;
    }
    period.hasDaylight = true;
    period.start = startInstant;
    period.end = endInstant;
    return period;
}

DaylightPeriod ResolveDaylightPeriod(const CTimeZoneDB& db, unsigned country, WORD regionKey,
                                     std::string_view cityName, int localYear, int localMonth)
{
    std::string startText;
    std::string endText;
    if (!db.FindDaylightRule(country, regionKey, cityName, startText, endText))
        return {};
    return DaylightPeriodFor(startText, endText, localYear, localMonth);
}

DaylightPeriod ResolveDaylightPeriod(const CTimeZoneDB& db, unsigned country, WORD regionKey,
                                     std::string_view cityName)
{
    SYSTEMTIME local {};
    // Only the year and the month of the device's local time are used.
    GetLocalTime(&local);
    return ResolveDaylightPeriod(db, country, regionKey, cityName, local.wYear, local.wMonth);
}

std::wstring FormatUtcOffset(int minutes)
{
    const int hours = minutes / 60; // truncated toward zero
    // For -570, hours = -9 and rest = 570 - 540 = 30.
    const int rest = std::abs(minutes) - std::abs(hours) * 60; // [0, 59]
    wchar_t text[32];
    if (minutes >= 0) {
        if (rest == 0)
            std::swprintf(text, 32, L"+%.2d", hours);
        else
            std::swprintf(text, 32, L"+%.2d:%.2d", hours, rest);
    } else if (hours == 0) {
        // Less than an hour west: the hour field alone would lose the sign.
        std::swprintf(text, 32, L"-00:%.2d", rest);
    } else if (rest == 0) {
        // The sign comes from the negative hour itself: -300 gives hours = -5 and the text "-05".
        std::swprintf(text, 32, L"%.2d", hours);
    } else {
        std::swprintf(text, 32, L"%.2d:%.2d", hours, rest);
    }
    return text;
}
