#include "ZoneRule.h"

#include "PosixTz.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::array<const char*, 5> kOrdinals { "First", "Second", "Third", "Fouth", "Last" };
constexpr std::array<const char*, 7> kWeekdays { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
constexpr std::array<const char*, 12> kMonths { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
// Days of each month in a common year; February's 29th day is handled where it matters.
constexpr std::array<int, 12> kDays { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::string Clock(int minutes) // [0, 1439]
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", (minutes / 60) % 100, minutes % 60);
    return text;
}

std::string FixedDate(int month, int day, int minutes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d%s ", day % 100, kMonths[std::size_t(month - 1)]);
    return text + Clock(minutes);
}

// Month [1, 12] and day of a day of a common year [1, 365].
void MonthDay(int dayOfYear, int& month, int& day)
{
    month = 1;
    while (dayOfYear > kDays[std::size_t(month - 1)]) {
        dayOfYear -= kDays[std::size_t(month - 1)];
        ++month;
    }
    day = dayOfYear;
}

// The transition at `seconds` of local standard time as a transition text. A time past
// 24:00 or below 00:00 moves the date by whole days where the notation can say so:
//   M3.4.4 at 26:00 (4th Thursday, days 22-28) -> Friday, days 23-29 -> "FirstFriAfter23Mar 02:00"
//   M3.5.0 at -01:00 (last Sunday, days 25-31) -> Saturday, days 24-30 -> "FirstSatAfter24Mar 23:00"
// Otherwise `text` gets the nearest rule (the date unmoved, the time clamped into the day)
// and `why` says so.
bool TransitionText(const PosixTransition& t, int seconds, std::string& text, std::string& why)
{
    if (seconds % 60 != 0)
        why = "transition time has seconds";
    const int minutes = FloorDiv(seconds, 60);
    const int shift = FloorDiv(minutes, 1440);  // whole days
    const int clock = minutes - shift * 1440;   // [0, 1439]
    const int nearest = shift < 0 ? 0 : shift > 0 ? 1439 : clock;

    if (t.kind == PosixTransition::eMonthWeek) {
        const int weekday = ((t.weekday + shift) % 7 + 7) % 7; // [0, 6]
        const std::string month = kMonths[std::size_t(t.month - 1)];
        if (shift == 0) {
            text = std::string(kOrdinals[std::size_t(t.week - 1)]) + kWeekdays[std::size_t(t.weekday)] + month + " "
                + Clock(clock);
            return why.empty();
        }
        // The days the weekday can fall on, moved by the shift, must stay inside the month
        // in every year; the last week of February moves with leap years.
        const int length = kDays[std::size_t(t.month - 1)];
        const bool february = t.month == 2;
        const int first = (t.week == 5 ? length - 6 : 7 * (t.week - 1) + 1) + shift;
        if (!(t.week == 5 && february) && first >= 1 && first + 6 <= length) {
            char day[16];
            std::snprintf(day, sizeof day, "%02d", first % 100);
            text = std::string("First") + kWeekdays[std::size_t(weekday)] + "After" + day + month + " " + Clock(clock);
            return why.empty();
        }
        text = std::string(kOrdinals[std::size_t(t.week - 1)]) + kWeekdays[std::size_t(t.weekday)] + month + " "
            + Clock(nearest);
        why = "transition day cannot be moved by the hour " + std::to_string(minutes / 60);
        return false;
    }

    // Jn counts 1-365 without 29 February: the same month and day every year. n counts
    // 0-365 with it: the same month and day only before 29 February.
    int dayOfYear = t.kind == PosixTransition::eJulianNoLeap ? t.day : t.day + 1;
    bool exact = t.kind == PosixTransition::eJulianNoLeap || t.day < 59;
    dayOfYear += shift;
    if (dayOfYear < 1 || dayOfYear > 365) {
        dayOfYear -= shift;
        exact = false;
    }
    int month = 0;
    int day = 0;
    MonthDay(dayOfYear, month, day);
    const bool moved = dayOfYear == (t.kind == PosixTransition::eJulianNoLeap ? t.day : t.day + 1) + shift;
    text = FixedDate(month, day, moved ? clock : nearest);
    if (!exact)
        why = "day-of-year rule moves with leap years";
    return exact && why.empty();
}

void AddReason(ZoneRule& rule, const std::string& why)
{
    if (why.empty())
        return;
    rule.exact = false;
    rule.reason += rule.reason.empty() ? why : "; " + why;
}

}

bool DeriveZoneRule(std::string_view footer, ZoneRule& out)
{
    out = ZoneRule {};
    PosixTz tz;
    if (!ParsePosixTz(footer, tz))
        return false;

    PosixTransition start = tz.start;
    PosixTransition end = tz.end;
    int standard = tz.standardOffset;
    int summer = tz.daylightOffset;
    if (tz.hasDaylight && summer < standard) {
        // Inverted (Dublin): the "daylight" time is the winter time. Winter becomes standard
        // time and summer daylight time; the transitions swap, and their times keep their
        // instants.
        std::swap(standard, summer);
        std::swap(start, end);
    }
    if (standard % 60 != 0)
        AddReason(out, "standard offset has seconds");
    out.standardOffset = standard / 60;
    if (!tz.hasDaylight)
        return true;

    const int saving = summer - standard; // seconds
    if (saving != 3600)
        AddReason(out, "daylight saving of " + std::to_string(saving / 60) + " minutes, the program adds 60");
    out.hasDaylight = true;
    // The start is given in standard time already; the end in daylight time, so it moves
    // back by the saving: 03:00 summer time ends at 02:00 standard time.
    std::string why;
    TransitionText(start, start.seconds, out.startText, why);
    AddReason(out, why);
    why.clear();
    TransitionText(end, end.seconds - saving, out.endText, why);
    AddReason(out, why);
    return true;
}
