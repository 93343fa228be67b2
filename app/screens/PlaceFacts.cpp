/*
 * Builds the label-and-value rows for a zone or a city, choosing by IsZone, and draws one row.
 * ZoneScreenFacts starts from the city's information-page rows and reshapes them. It replaces the
 * offset row with the offset in force and drops the separate daylight row. Fixed labels are loaded
 * from resources on each call, while the place's own texts are widened from its stored strings.
 */
#include "PlaceFacts.h"

#include "CAppSettings.h"
#include "PlaceText.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "CAppFonts.h"
#include "PlaceTime.h"
#include "Scale.h"
#include "Sun.h"
#include "ZoneTime.h"

#include "platform/Locale.h"
#include "platform/Text.h"

#include <cwchar>

namespace {

// A daylight-saving bound (local standard time) as "Mar 29 2026", or "not available".
std::wstring PeriodDate(const CCityPlace& city, std::uint64_t bound)
{
    // A city without daylight saving shows "not available" for both bounds, whatever value is
    // stored.
    if (!city.hasDaylight)
        return LoadText(IDS_NOT_AVAILABLE);
    // The 64-bit bound is split into FILETIME's low and high 32-bit halves.
    FILETIME file { DWORD(bound & 0xFFFFFFFFu), DWORD(bound >> 32) };
    SYSTEMTIME date {};
    if (!FileTimeToSystemTime(&file, &date))
        return LoadText(IDS_NOT_AVAILABLE);
    WCHAR text[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &date, L"MMM dd yyyy'", text, 64);
    return text;
}

std::vector<FactRow> ZoneFacts(const CZonePlace& zone)
{
    return {
        { L"", WidenPlaceText(zone.name), L"" },
        { LoadText(IDS_ABBREVIATION), WidenPlaceText(zone.abbreviation), L"" },
        { LoadText(IDS_REGION), WidenPlaceText(zone.region), L"" },
        { LoadText(IDS_GMT_OFFSET), FormatUtcOffset(zone.utcOffset), L"" },
    };
}

std::vector<FactRow> CityFacts(const CCityPlace& city, std::uint64_t utc)
{
    const bool daylightNow = city.hasDaylight && IsDaylightTimeAt(city, utc);
    const PlaceSunTexts sun = PlaceSunTimesAt(city, utc);
    std::string heading = city.cityName;
    // The heading is "City, Region" only when a region is stored; otherwise it is the city's name
    // alone.
    if (!city.regionName.empty())
        heading += ", " + city.regionName;
    return {
        { L"", WidenPlaceText(heading), WidenPlaceText(city.countryName) },
        { LoadText(IDS_GMT_OFFSET), FormatUtcOffset(city.utcOffset), L"" },
        { LoadText(IDS_ZONE_WITH_DST), daylightNow ? FormatUtcOffset(city.utcOffset + 60) : LoadText(IDS_NOT_AVAILABLE),
          L"" },
        { LoadText(IDS_SUNRISE), sun.sunrise, L"" },
        { LoadText(IDS_SUNSET), sun.sunset, L"" },
        { LoadText(IDS_DAY_LENGTH), sun.dayLength, L"" },
        { LoadText(IDS_COUNTRY_CODE), WidenPlaceText(city.countryCode), L"" },
        { LoadText(IDS_PHONE_CODE), WidenPlaceText(city.phoneCode), L"" },
        { LoadText(IDS_LATITUDE), Coordinate(city.latitude), L"" },
        { LoadText(IDS_LONGITUDE), Coordinate(city.longitude), L"" },
        { LoadText(IDS_CAPITAL), LoadText(city.capital ? IDS_YES : IDS_NO), L"" },
        { LoadText(IDS_DST_STARTS), PeriodDate(city, city.daylightStart), L"" },
        { LoadText(IDS_DST_ENDS), PeriodDate(city, city.daylightEnd), L"" },
    };
}

}

std::vector<FactRow> InfoPageFacts(const CPlace& place, std::uint64_t utc)
{
    // The static_cast depends on IsZone correctly telling zones from cities.
    if (place.IsZone())
        return ZoneFacts(static_cast<const CZonePlace&>(place));
    return CityFacts(static_cast<const CCityPlace&>(place), utc);
}

std::vector<FactRow> ZoneScreenFacts(const CPlace& place, std::uint64_t utc)
{
    if (place.IsZone())
        return ZoneFacts(static_cast<const CZonePlace&>(place));
    const auto& city = static_cast<const CCityPlace&>(place);
    std::vector<FactRow> rows = CityFacts(city, utc);
    // One heading line, and one offset row: the offset in force now.
    rows[0].second.clear();
    const bool daylightNow = city.hasDaylight && IsDaylightTimeAt(city, utc);
    // For example, a city with utcOffset 60 in summer shows 120 under the daylight label; in
    // winter it shows 60 under the plain zone label.
    rows[1] = { LoadText(daylightNow ? IDS_ZONE_WITH_DST : IDS_ZONE), FormatUtcOffset(city.utcOffset + (daylightNow ? 60 : 0)), L"" };
    // This drops the daylight-offset row, leaving 12 of the 13 rows.
    rows.erase(rows.begin() + 2);
    return rows;
}

void DrawFactRow(HDC dc, const RECT& rect, const FactRow& row, int height)
{
    CAppSettings& settings = CAppSettings::Instance();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    HGDIOBJ old = SelectObject(dc, CAppFonts::Instance().Regular9());
    const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    RECT inner { rect.left + ScaleX(8), rect.top, rect.right - ScaleX(8), rect.top + height };
    // A two-line heading splits the row height in half. For example, a height of 22 gives 11
    // pixels to each line.
    if (row.label.empty() && !row.second.empty()) {
        RECT upper { inner.left, inner.top, inner.right, inner.top + height / 2 };
        RECT lower { inner.left, inner.top + height / 2, inner.right, inner.bottom };
        DrawTextW(dc, row.value.c_str(), -1, &upper, line | DT_CENTER);
        DrawTextW(dc, row.second.c_str(), -1, &lower, line | DT_CENTER);
    } else if (row.label.empty()) {
        DrawTextW(dc, row.value.c_str(), -1, &inner, line | DT_CENTER);
    } else {
        // The value is drawn and measured first, and the label gets what is left minus a 6-pixel
        // gap. So a long label is cut with an ellipsis and the value is not.
        RECT value = inner;
        DrawTextW(dc, row.value.c_str(), -1, &value, line | DT_RIGHT);
        RECT measured { 0, 0, 0, 0 };
        DrawTextW(dc, row.value.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        RECT label { inner.left, inner.top, inner.right - (measured.right - measured.left) - ScaleX(6), inner.bottom };
        DrawTextW(dc, row.label.c_str(), -1, &label, line | DT_LEFT);
    }
    SelectObject(dc, old);
    // The separator is drawn on the row's last pixel line, inside its height.
    settings.DrawSeparator(dc, rect.top + height - 1, rect.right - rect.left);
}

std::wstring Coordinate(float degrees)
{
    WCHAR text[32];
    // Only positive values get an explicit "+". Zero prints as "0.00", and negative values carry
    // printf's own "-".
    std::swprintf(text, 32, degrees > 0 ? L"+%.2f" : L"%.2f", double(degrees));
    return text;
}
