#pragma once
// The meeting planner's grid: for a date and the planner's places, 24 hourly rows from
// midnight of that date in the first place, a column per place with its local time then.
//
// Every cell comes from its own instant (the first place's midnight plus the row's hours),
// turned into each place's local time with the daylight period its rule gives for the
// planned year, so the days the clocks change show the skipped or the repeated hour:
//   London on Sun 29 Mar 2026 (GMT, summer from 01:00 standard time):
//     00:00 UTC -> Sun 00:00, 01:00 UTC -> Sun 02:00, 02:00 UTC -> Sun 03:00 ...
//   New York City (UTC-05:00) at the same midnight -> Sat 19:00.
// Pure: no clock, no settings; the page and `hvctl planner` both build from it.

#include "CPlace.h"

#include "platform/Clock.h"
#include "platform/Windows.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int kPlannerRows = 24;

// Working hours 8–17, their edges 7 and 18–21, night 22–6.
enum ePlannerBand { eNightBand = 0, eEdgeBand = 1, eWorkingBand = 2 };

struct PlannerCell {
    SYSTEMTIME local {};
    ePlannerBand band { eNightBand };
};

using PlannerColumn = std::vector<PlannerCell>; // kPlannerRows cells

// The band of a local hour [0, 23].
ePlannerBand PlannerBandOf(int hour);
// The cell colours as 0x00BBGGRR: light green, pale yellow, light red.
COLORREF PlannerBandColour(ePlannerBand band);
// "green", "yellow", "red".
const char* PlannerBandName(ePlannerBand band);

// The UTC instant (file-time scale) of midnight of `date` in `place`.
std::uint64_t PlannerMidnight(const CPlace& place, const SYSTEMTIME& date);
// The place's local date-time at `utc`, with its daylight period for `year`/`month`.
SYSTEMTIME PlannerLocalTime(const CPlace& place, std::uint64_t utc, int year, int month);
// One column per place (none without places).
std::vector<PlannerColumn> BuildPlannerColumns(const std::vector<std::unique_ptr<CPlace>>& places,
                                               const SYSTEMTIME& date);

// A cell's text: the locale's weekday abbreviation, a space, the time without seconds (24-hour
// with `use24`, else the locale's form): "Sun 02:00".
std::wstring PlannerCellText(const SYSTEMTIME& local, bool use24);

// The same texts for a whole grid: the locale's names and forms are looked up once per
// weekday and time of day (a grid of 20 places has a few dozen of them, not 480).
class CPlannerTexts {
public:
    explicit CPlannerTexts(bool use24) : m_use24(use24) {}
    bool Use24() const { return m_use24; }
    std::wstring Text(const SYSTEMTIME& local);

private:
    bool m_use24;
    std::array<std::wstring, 7> m_days;
    std::unordered_map<int, std::wstring> m_times; // by minute of the day
};
// A column's header: a city's name, a zone's abbreviation.
std::wstring PlannerLabel(const CPlace& place);
