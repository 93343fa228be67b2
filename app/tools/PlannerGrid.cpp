/*
 * Turns the planner's places and date into a grid of local times and labels. BuildPlannerColumns
 * fixes one UTC instant per row, starting from PlannerMidnight of the first place.
 * PlannerLocalTime then converts each instant for each place, adding an hour when a city's
 * daylight period holds the standard-time instant; PeriodFor takes that period from the city's
 * rule texts. Zones use a fixed offset with no summer. CPlannerTexts turns cells into text,
 * caching weekday names and time strings so the locale is asked once per distinct value.
 */
#include "PlannerGrid.h"

#include "PlaceText.h"
#include "ZoneTime.h"

#include "platform/Locale.h"

#include <cwchar>

namespace {

std::int64_t Minutes(int minutes)
{
    return std::int64_t(minutes) * std::int64_t(FILETIME_PER_MINUTE);
}

// The city's summer in local standard time for the planned month; the period it was
// resolved with when it carries no rule texts (an older user city).
DaylightPeriod PeriodFor(const CCityPlace& city, int year, int month)
{
    // With neither a daylight flag nor rule texts the result is an empty period, which InPeriod
    // never matches.
    if (!city.hasDaylight && city.daylightStartText.empty())
        return {};
    // When only one of the two rule texts is present, the period stored on the city is used.
    if (city.daylightStartText.empty() || city.daylightEndText.empty())
        return { city.hasDaylight, city.daylightStart, city.daylightEnd };
    return DaylightPeriodFor(city.daylightStartText, city.daylightEndText, year, month);
}

// A period of standard time holds `standard` from its start up to, not including, its end:
// at the end instant the clocks already show standard time again.
bool InPeriod(const DaylightPeriod& period, std::uint64_t standard)
{
    return period.hasDaylight && period.start <= standard && standard < period.end;
}

int OffsetOf(const CPlace& place)
{
    return place.IsZone() ? static_cast<const CZonePlace&>(place).utcOffset
                          : static_cast<const CCityPlace&>(place).utcOffset;
}

}

ePlannerBand PlannerBandOf(int hour)
{
    if (hour >= 8 && hour <= 17)
        return eWorkingBand;
    if (hour == 7 || (hour >= 18 && hour <= 21))
        return eEdgeBand;
    return eNightBand;
}

COLORREF PlannerBandColour(ePlannerBand band)
{
    switch (band) {
    case eWorkingBand: return 0x80FF80;
    case eEdgeBand: return 0xCCFFFF;
    case eNightBand: break;
    }
    return 0x9999FF;
}

const char* PlannerBandName(ePlannerBand band)
{
    switch (band) {
    case eWorkingBand: return "green";
    case eEdgeBand: return "yellow";
    case eNightBand: break;
    }
    return "red";
}

std::uint64_t PlannerMidnight(const CPlace& place, const SYSTEMTIME& date)
{
    SYSTEMTIME midnight {};
    midnight.wYear = date.wYear;
    midnight.wMonth = date.wMonth;
    midnight.wDay = date.wDay;
    FILETIME ft {};
    // An invalid date gives instant 0.
    if (!SystemTimeToFileTime(&midnight, &ft))
        return 0;
    const std::int64_t wall = std::int64_t(FileTimeToUInt64(ft));
    std::int64_t standard = wall;
    if (!place.IsZone()) {
        // A wall time inside the summer is an hour ahead of standard time.
        const DaylightPeriod period = PeriodFor(static_cast<const CCityPlace&>(place), date.wYear, date.wMonth);
        // Wall midnight is tested one hour earlier, in standard time. If that instant lies in the
        // summer, the wall clock was an hour ahead, and standard midnight is 23:00 of the day
        // before.
        if (InPeriod(period, std::uint64_t(wall - Minutes(60))))
            standard = wall - Minutes(60);
    }
    // UTC is standard time minus the offset. For example, New York at -300 minutes has its
    // midnight at 05:00 UTC.
    return std::uint64_t(standard - Minutes(OffsetOf(place)));
}

SYSTEMTIME PlannerLocalTime(const CPlace& place, std::uint64_t utc, int year, int month)
{
    const std::int64_t standard = std::int64_t(utc) + Minutes(OffsetOf(place));
    bool summer = false;
    if (!place.IsZone())
        summer = InPeriod(PeriodFor(static_cast<const CCityPlace&>(place), year, month), std::uint64_t(standard));
    const FILETIME ft = UInt64ToFileTime(std::uint64_t(standard + (summer ? Minutes(60) : 0)));
    SYSTEMTIME local {};
    FileTimeToSystemTime(&ft, &local);
    return local;
}

std::vector<PlannerColumn> BuildPlannerColumns(const std::vector<std::unique_ptr<CPlace>>& places,
                                               const SYSTEMTIME& date)
{
    std::vector<PlannerColumn> columns;
    if (places.empty())
        return columns;
    // Every column shares the first place's midnight, so each row is one instant across all
    // columns.
    const std::uint64_t midnight = PlannerMidnight(*places.front(), date);
    columns.reserve(places.size());
    for (const auto& place : places) {
        PlannerColumn column(kPlannerRows);
        for (int row = 0; row < kPlannerRows; ++row) {
            const std::uint64_t utc = midnight + std::uint64_t(Minutes(60 * row));
            PlannerCell& cell = column[std::size_t(row)];
            cell.local = PlannerLocalTime(*place, utc, date.wYear, date.wMonth);
            cell.band = PlannerBandOf(cell.local.wHour);
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

std::wstring PlannerCellText(const SYSTEMTIME& local, bool use24)
{
    return CPlannerTexts(use24).Text(local);
}

std::wstring CPlannerTexts::Text(const SYSTEMTIME& local)
{
    // wDayOfWeek % 7 keeps the index inside the seven cached names.
    std::wstring& day = m_days[local.wDayOfWeek % 7];
    if (day.empty()) {
        WCHAR text[32] = {};
        GetDateFormatW(LOCALE_USER_DEFAULT, 0, &local, L"ddd'", text, 32);
        day = text;
    }
    // Times are keyed by minute of the day, 0..1439, so cells with the same hour and minute share
    // one string.
    const int minute = local.wHour * 60 + local.wMinute;
    auto found = m_times.find(minute);
    if (found == m_times.end()) {
        WCHAR text[32] = {};
        // The 24-hour form is built directly, independent of the locale's time format.
        if (m_use24)
            std::swprintf(text, 32, L"%02d:%02d", local.wHour, local.wMinute);
        else
            GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, text, 32);
        found = m_times.emplace(minute, text).first;
    }
    return day + L" " + found->second;
}

std::wstring PlannerLabel(const CPlace& place)
{
    if (place.IsZone())
        return WidenPlaceText(static_cast<const CZonePlace&>(place).abbreviation);
    return WidenPlaceText(static_cast<const CCityPlace&>(place).cityName);
}
