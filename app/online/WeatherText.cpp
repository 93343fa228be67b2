#include "WeatherText.h"

#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "CPlace.h"
#include "CWeatherReport.h"
#include "PlaceTime.h"

#include "platform/Locale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kEarthRadiusKm = 6371.0;
constexpr double kMilesPerKm = 0.621371;
// The wind's miles per hour keep the rounder factor the page always used.
constexpr double kWindMph = 0.62;
// Seconds from 1601 to 1970, and file-time units per second.
constexpr std::uint64_t kUnixEpoch = 11644473600ull;
constexpr std::uint64_t kTicksPerSecond = 10'000'000ull;

struct IconRow {
    int day;
    int night;   // the night icon on high-resolution screens
    int nightLo; // and on the others
    int forecastHi;
    int forecastLo;
};

// By condition code (eCondition order); code 19 and anything else use the last row.
constexpr IconRow kIcons[] = {
    { 156, 156, 157, 157, 214 }, // chance of flurries
    { 154, 154, 155, 155, 213 }, // chance of rain
    { 188, 188, 189, 189, 223 }, // chance of sleet
    { 156, 156, 157, 157, 214 }, // chance of snow
    { 158, 198, 199, 159, 215 }, // chance of storms
    { 170, 196, 197, 171, 220 }, // clear
    { 162, 162, 163, 163, 216 }, // cloudy
    { 156, 156, 157, 157, 214 }, // flurries
    { 194, 194, 195, 195, 226 }, // fog
    { 190, 192, 193, 191, 224 }, // hazy
    { 166, 211, 212, 167, 218 }, // mostly cloudy
    { 164, 200, 210, 165, 217 }, // mostly sunny
    { 164, 200, 210, 165, 217 }, // partly cloudy
    { 166, 211, 212, 167, 218 }, // partly sunny
    { 168, 168, 169, 169, 219 }, // rain
    { 188, 188, 189, 189, 223 }, // sleet
    { 156, 156, 157, 157, 214 }, // snow
    { 170, 170, 171, 171, 220 }, // sunny
    { 172, 172, 173, 173, 221 }, // storms
    { 174, 174, 175, 175, 175 }, // unknown
};

// Wind direction strings by eWindDirection.
constexpr UINT kDirections[] = { 353, 351, 350, 348, 347, 349, 355, 357, 356,
                                 358, 359, 363, 361, 362, 354, 352, 360, IDS_CALM };

const IconRow& IconsOf(int condition)
{
    const auto count = int(std::size(kIcons));
    return kIcons[condition >= 0 && condition < count ? condition : count - 1];
}

}

ShownValue ShownTemperature(int celsius, bool fahrenheit)
{
    if (!fahrenheit)
        return { celsius, IDS_DEGREES_C };
    return { int(celsius * 1.8 + 32.0), IDS_DEGREES_F };
}

std::wstring WindText(int speed, int direction, bool mph)
{
    const std::wstring unit = LoadText(mph ? IDS_MPH : IDS_KMH);
    if (speed == 0)
        return L"0 " + unit;
    const int shown = mph ? int(speed * kWindMph) : speed;
    return std::to_wstring(shown) + unit + L" " + LoadText(DirectionString(direction));
}

UINT ConditionString(int condition)
{
    return condition >= 0 && condition < eConditionUnknown ? IDS_FIRST_CONDITION + UINT(condition)
                                                            : IDS_CONDITION_UNKNOWN;
}

UINT DirectionString(int direction)
{
    return direction >= 0 && direction < int(std::size(kDirections)) ? kDirections[direction] : IDS_CALM;
}

double ObservationDistance(const CCityPlace& city, const CWeatherReport& report)
{
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double phi1 = city.latitude * kRadians;
    const double phi2 = report.latitude * kRadians;
    const double deltaLambda = (report.longitude - city.longitude) * kRadians;
    // Rounding can put the cosine of a zero angle just above 1.
    const double cosine = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(deltaLambda);
    return kEarthRadiusKm * std::acos(std::clamp(cosine, -1.0, 1.0));
}

std::wstring DistanceText(double kilometres, bool mph)
{
    const int shown = int(mph ? kilometres * kMilesPerKm : kilometres);
    return FormatText(LoadText(IDS_OBSERVATION), { std::to_wstring(shown), mph ? LoadText(IDS_MILES) : L"km" });
}

int CurrentIcon(int condition, bool night, bool hiRes)
{
    const IconRow& row = IconsOf(condition);
    if (!night)
        return hiRes ? row.day : row.day + 1;
    return hiRes ? row.night : row.nightLo;
}

int ForecastIcon(int condition, bool hiRes)
{
    const IconRow& row = IconsOf(condition);
    return hiRes ? row.forecastHi : row.forecastLo;
}

std::wstring ReportDate(std::int32_t stamp, const CCityPlace& city, bool full, bool use24)
{
    const std::uint64_t utc = (std::uint64_t(std::int64_t(stamp) + std::int64_t(kUnixEpoch))) * kTicksPerSecond;
    SYSTEMTIME local {};
    PlaceTimeAt(city, utc, local);
    WCHAR date[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &local, full ? L"MMM dd yyyy'" : L"ddd'", date, 64);
    if (!full)
        return date;
    WCHAR time[32] = {};
    const DWORD flags = TIME_NOSECONDS | (use24 ? TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER : 0);
    GetTimeFormatW(LOCALE_USER_DEFAULT, flags, &local, nullptr, time, 32);
    return std::wstring(date) + L" " + time;
}
