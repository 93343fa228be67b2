#pragma once
// A place's local time: the device's UTC time plus the place's standard offset, and 60
// minutes more while the city's daylight period is in force (both ends inclusive).
//   Berlin (+60, summer 29 Mar 02:00 .. 25 Oct 02:00 standard time), at 2026-07-01 12:30 UTC
//   -> local standard time 13:30, inside the period -> 14:30, daylight applied.

#include "platform/Clock.h"

#include <cstdint>

class CPlace;
class CCityPlace;
class CPlaceList;

// The place's local date-time at `utc` (file-time scale). Returns whether daylight saving
// was applied.
bool PlaceTimeAt(const CPlace& place, std::uint64_t utc, SYSTEMTIME& local);

// The local time of the list's place at `index` now. False, and `local` untouched, when
// there is no such place; otherwise whether daylight saving was applied.
bool GetPlaceTime(CPlaceList& list, int index, SYSTEMTIME& local);

// Whether the city's daylight period holds at `utc`.
bool IsDaylightTimeAt(const CCityPlace& place, std::uint64_t utc);
bool IsDaylightTime(const CCityPlace& place);

// The device's UTC time on the file-time scale.
std::uint64_t DeviceUtcNow();
