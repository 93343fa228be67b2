#pragma once
// Daylight-saving transitions and the text form of UTC offsets.
//
// A transition text names a yearly instant in a city's local standard time, in one of
// three forms (positions fixed, no blanks between words):
//   fixed date                25Dec 00:00          25 December
//   n-th weekday of a month   LastSunMar 02:00     last Sunday of March
//   weekday on/after a day    FirstSunAfter08Mar 02:00
//                                                  first Sunday on or after 8 March
// Ordinals: First, Second, Third, Fouth (sic, as stored in the data), Last. In the third
// form the ordinal must be present but does not count. The characters after the month and
// between hour and minute are separators of any value.

#include "platform/Clock.h"

#include <cstdint>
#include <string>
#include <string_view>

class CTimeZoneDB;

// Parses a transition for `year` into a date-time (seconds and milliseconds 0, day of
// week filled). False when the text does not follow the notation (unknown weekday or
// month, missing digits, a day the month lacks, an hour past 23).
//   "LastSunMar 02:00", 2010          -> 2010-03-28 02:00
//   "FirstSunAfter08Mar 02:00", 2010  -> 2010-03-14 02:00
//   "25Dec 00:00", any year           -> 25 December 00:00
// A weekday-after walk that leaves the month stops at the 1st of the next month:
//   "FirstSunAfter30Apr 02:00", 2026 (30 April a Thursday) -> 2026-05-01 02:00
bool ParseTransition(std::string_view text, int year, SYSTEMTIME& out);

// A city's daylight-saving period: two instants in its local standard time, on the
// file-time scale (100 ns since 1601). Meaningful only when hasDaylight.
struct DaylightPeriod {
    bool hasDaylight { false };
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };
};

// The period in force around the device's local date (year, month [1, 12]) for a rule's
// two transition texts. A southern rule (start month after end month) straddles the new year: read in
// February it runs from the previous October to this April; read in November, from this
// October to next April. A rule whose text cannot be parsed gives no daylight saving.
DaylightPeriod DaylightPeriodFor(std::string_view startText, std::string_view endText, int localYear,
                                 int localMonth);
// The same for the rule that covers the city in the database.
DaylightPeriod ResolveDaylightPeriod(const CTimeZoneDB& db, unsigned country, WORD regionKey,
                                     std::string_view cityName, int localYear, int localMonth);
// The same for the device's current local date.
DaylightPeriod ResolveDaylightPeriod(const CTimeZoneDB& db, unsigned country, WORD regionKey,
                                     std::string_view cityName);

// Offsets in minutes east of UTC as the screens show them:
//   0 -> "+00", 180 -> "+03", 330 -> "+05:30", -300 -> "-05", -570 -> "-09:30", -30 -> "-00:30"
std::wstring FormatUtcOffset(int minutes);
