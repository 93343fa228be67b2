#pragma once
// Fitting a zone's rule to the months the data is meant for.
//
// A zone's footer (its POSIX TZ string) describes the years after its last listed
// transition, which may lie ahead: a country that skips one change keeps the footer's
// rule for later years while its clocks do something else now. The import therefore also
// records the zone's real UTC offsets over the 12 months from the data's issue date, e.g.
//   "2026-12-13T00:00Z=-240,2027-11-07T05:00Z=-300"
// (Havana: on summer time from the issue date until November, then standard time), and
// hvdata picks the rule that the program's clock follows best over those months.

#include "ZoneRule.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A zone's UTC offsets over a window: the offset at its start and at each change.
struct OffsetTimeline {
    long long end { 0 };                          // unix seconds, exclusive
    std::vector<std::pair<long long, int>> steps; // (unix seconds, minutes east of UTC), ascending

    long long Start() const { return steps.empty() ? end : steps.front().first; }
    int OffsetAt(long long t) const;
};

// Reads "2026-12-13T00:00Z=-240,2027-11-07T05:00Z=-300" (times ascending, the first the
// window's start) with the window's end. False for anything else.
bool ParseOffsetTimeline(std::string_view text, long long end, OffsetTimeline& out);

// "2026-12-13T00:00Z" as unix seconds (a bare date is its midnight); false otherwise.
bool ParseUtcMinute(std::string_view text, long long& seconds);

// The program's clock for one rule: the standard offset, plus 60 minutes inside the
// daylight period resolved for the year and month of the local standard date, as a device
// there resolves it. Periods are kept per month.
class CRuleClock {
public:
    CRuleClock(int standardOffset, std::string startText, std::string endText);

    // Minutes east of UTC at `utc` (unix seconds); `end`, when given, tells whether the
    // instant is the exact end of the daylight period (the program counts it as daylight).
    int OffsetAt(long long utc, bool* atEnd = nullptr);

private:
    int m_standard;
    std::string m_start;
    std::string m_end;
    bool m_hasDaylight;
    struct Period {
        bool on;
        long long start; // local standard unix seconds
        long long end;
    };
    std::map<int, Period> m_periods; // by year * 12 + month - 1
};

// The hours of the window (at half past each hour UTC) at which the rule's clock differs
// from the timeline; `spans`, when given, receives them as UTC day spans
// ("2027-03-08..2027-03-14").
long long MismatchedHours(const ZoneRule& rule, const OffsetTimeline& timeline, std::string* spans = nullptr);

// The best rule for the window among the footer's rule, each offset of the window kept all
// year, and the daylight rules the window's own changes spell (a transition in a fixed-date
// or weekday form; the window's start or end standing for one it lies inside). Ties go to
// the footer's rule, then to the earlier candidate. `mismatched` receives its hours.
ZoneRule FitZoneRule(const ZoneRule& footer, const OffsetTimeline& timeline, long long& mismatched);
