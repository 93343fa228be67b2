#pragma once
// What the weather page shows of a city's report: temperatures and speeds in the user's
// units, the condition and wind texts, the observation distance, the icons and the dates.
//   ShownTemperature(-18, true) -> { 0, IDS_DEGREES_F }   (−0.4 truncated towards zero)
//   WindText(10, eNNE, true)    -> L"6mph NNE"
//   DistanceText(100, true)     -> L"Observed 62 miles from the place"

#include "platform/Types.h"

#include <cstdint>
#include <string>

class CCityPlace;
class CWeatherReport;

struct ShownValue {
    int value;
    UINT unit; // a string identifier
};

// Celsius as stored, or Fahrenheit (t × 1.8 + 32, truncated).
ShownValue ShownTemperature(int celsius, bool fahrenheit);
// "%i%s %s" (speed, unit, direction); a calm wind is "0 %s" with the unit alone. Miles per
// hour are the stored kilometres per hour × 0.62, truncated.
std::wstring WindText(int speed, int direction, bool mph);
// The strings of a condition code and a wind direction code; codes out of range are unknown.
UINT ConditionString(int condition);
UINT DirectionString(int direction);
// Great-circle distance in kilometres between the city and the report's station.
double ObservationDistance(const CCityPlace& city, const CWeatherReport& report);
// The observation line: whole kilometres, or whole miles (× 0.621371) with `mph`.
std::wstring DistanceText(double kilometres, bool mph);
// Picture identifiers of the image library for a condition: the large current icon (by day
// or night) and the small forecast icon.
int CurrentIcon(int condition, bool night, bool hiRes);
int ForecastIcon(int condition, bool hiRes);
// A report's time stamp (seconds since 1970, UTC) as the city's local date: the weekday
// ("Mon"), or the date with the time ("Dec 13 2026 14:05"). Daylight saving applies while the
// city's period holds, both ends included.
std::wstring ReportDate(std::int32_t stamp, const CCityPlace& city, bool full, bool use24);
