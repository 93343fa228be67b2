#pragma once
// The POSIX TZ strings that end every version-2 zoneinfo file (the zone's rule for all years
// after its last listed transition), e.g.
//   "CET-1CEST,M3.5.0,M10.5.0/3"   UTC+1, summer UTC+2 from the last Sunday of March 02:00
//                                  (standard time) to the last Sunday of October 03:00
//                                  (summer time)
//   "<+0545>-5:45"                 UTC+5:45 all year
// Offsets in the string count west of UTC; here they are turned to seconds east.

#include <string>
#include <string_view>

// One yearly transition: a date rule and the local time of day, which may run past 24:00
// or below 00:00 (e.g. "M3.4.4/50": the 4th Thursday of March at 50:00, Saturday 02:00).
struct PosixTransition {
    enum eKind { eMonthWeek, eJulianNoLeap, eDayOfYear };

    eKind kind { eMonthWeek };
    int month { 3 };      // Mm.w.d: [1, 12]
    int week { 2 };       // [1, 5]; 5 is the last such weekday of the month
    int weekday { 0 };    // [0, 6], Sunday 0
    int day { 0 };        // Jn: [1, 365], 29 February never counted; n: [0, 365]
    int seconds { 7200 }; // local time of day, [-167h, 167h]; 02:00 by default
};

struct PosixTz {
    std::string standardName;  // e.g. "CET", "+0545"
    std::string daylightName;  // empty without daylight saving
    int standardOffset { 0 };  // seconds east of UTC
    int daylightOffset { 0 };  // seconds east of UTC; standard + 1 hour by default
    bool hasDaylight { false };
    PosixTransition start;     // into daylight time, in standard local time
    PosixTransition end;       // back to standard time, in daylight local time
};

// False when the text is not a POSIX TZ string. A daylight zone without rules gets the
// US rules ("M3.2.0,M11.1.0"), as the C library does.
bool ParsePosixTz(std::string_view text, PosixTz& out);
