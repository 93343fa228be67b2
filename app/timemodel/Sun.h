#pragma once
// Sunrise, sunset and day length for a city, and the sun's position for the day/night map.
// Plain double-precision functions of date, time and position; no state.

#include <cstdint>
#include <string>

class CCityPlace;
class CPlaceList;

// Zenith of official sunrise and sunset, 90°50'.
inline constexpr double kOfficialZenith = 90.83333333333333;

// A time of day in UT. `exists` is false when the sun neither rises nor sets that day.
struct SunTime {
    int hours { 0 };   // [0, 23]
    int minutes { 0 }; // [0, 59]
    int seconds { 0 }; // [0, 59]
    bool exists { true };
    bool polarDay { false }; // with !exists: the sun stays up (else it stays down)
};

// The almanac's sunrise (rising) or sunset for a date and position (degrees, east and
// north positive). A sunset past midnight UT is reported on the same date:
//   1990-06-25, 40.9 N, 74.3 W -> sunrise 09:26:29 UT, sunset 00:33:00 UT.
SunTime SunriseSunset(int year, int month, int day, double latitude, double longitude, double zenith, bool rising);

// The texts of the information page for a city of the list, at the device's time:
// sunrise and sunset "HH:MM" local, day length "HHh MMm". With no sunrise or sunset
// (polar day or night) those two texts are empty and the day length is "24h 00m" or
// "00h 00m". False for a zone or an index outside the list.
struct PlaceSunTexts {
    std::wstring sunrise;
    std::wstring sunset;
    std::wstring dayLength;
};
bool PlaceSunTimes(CPlaceList& list, int index, PlaceSunTexts& texts);
// The same for a city at the UTC instant `utc` (file-time scale).
PlaceSunTexts PlaceSunTimesAt(const CCityPlace& city, std::uint64_t utc);

// Whether it is night at the city at `utc`: night unless the local time lies strictly
// between sunrise and sunset (at the very minute of either it is night).
bool IsNightAtTime(const CCityPlace& city, std::uint64_t utc);
bool IsNightAt(const CCityPlace& city);

// The sun's declination in degrees: about +23.4 near 21 June, -23.4 near 21 December.
double SunDeclination(int day, int month, int year, double utHours);
// The sun's Greenwich hour angle in degrees, [0, 360]; near 0 or 360 at 12:00 UT.
double SunHourAngle(int day, int month, int year, double utHours);
// Latitude (whole degrees, truncated) of the day/night boundary `angle` degrees of
// longitude from the meridian where the sun stands highest. At declination 0 the boundary
// is the two meridians 90 degrees from the sun: -90 on the sun's side, 90 beyond.
int TerminatorLatitude(int angle, double declination);
