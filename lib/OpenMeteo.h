#pragma once
// The open weather source's answer (JSON from its forecast endpoint, asked for with
// `timeformat=unixtime`, °C, km/h and `timezone=auto`) read into a CWeatherReport.

#include "CWeatherReport.h"

#include <string_view>

// Fills `report` from a whole answer: the grid point as the station, the current values as
// the observation and the daily arrays (at most seven) as the forecast days. Anything but a
// complete, well-typed answer gives false and leaves `report` as it was.
bool ParseOpenMeteo(std::string_view answer, CWeatherReport& report);

// A WMO weather code as the source sends it -> the nearest condition code;
// eConditionUnknown for a code it does not send.
BYTE WmoToCondition(long long code);
// Degrees the wind comes from -> one of the 16 compass codes; eVariable only when calm.
BYTE DegreesToDirection(double degrees, BYTE speed);
