#pragma once
// A zone's current rule in the program's model: one standard offset in whole minutes and,
// where the zone has daylight saving, two yearly transitions in the transition notation,
// both in local standard time, daylight saving adding 60 minutes.
//
// Derived from the POSIX TZ footer of the zone's zoneinfo file:
//   "CET-1CEST,M3.5.0,M10.5.0/3"   -> +60, "LastSunMar 02:00" .. "LastSunOct 02:00"
//                                     (03:00 summer time is 02:00 standard time)
//   "IST-1GMT0,M10.5.0,M3.5.0/1"   -> Dublin's inverted rule (standard time in summer,
//                                     "negative" saving in winter) normalised:
//                                     +0, "LastSunMar 01:00" .. "LastSunOct 01:00"
//   "EET-2EEST,M3.4.4/50,M10.4.4/50" -> +120, "FirstSatAfter24Mar 02:00" ..
//                                     "FirstSatAfter24Oct 01:00" (the 4th Thursday at
//                                     50:00 is the Saturday two days later at 02:00)
// A rule the notation or the 60-minute model cannot express is not exact: the nearest rule
// is kept and `reason` says what differs.

#include <string>
#include <string_view>

struct ZoneRule {
    int standardOffset { 0 }; // minutes east of UTC
    bool hasDaylight { false };
    std::string startText;    // e.g. "LastSunMar 02:00"
    std::string endText;      // e.g. "LastSunOct 02:00"
    bool exact { true };
    std::string reason;       // why it is not exact, e.g. "daylight saving of 30 minutes"

    bool SameRule(const ZoneRule& other) const
    {
        return hasDaylight == other.hasDaylight && startText == other.startText && endText == other.endText;
    }
};

// False when the footer is not a POSIX TZ string.
bool DeriveZoneRule(std::string_view footer, ZoneRule& out);
