#pragma once
// The meeting planner's own places and date, kept in data/plannerUser.dat (little-endian, no
// header): the date as eight 16-bit numbers (year, month, weekday, day, hour, minute, second,
// millisecond), a 32-bit count, then per place
//   zone: 1, zoneIndex (2)
//   city: 0, kind (1), countryIndex (2), cityRef (2), and for a user city (kind 0) its name
//         (a length byte and UTF-8), utcOffset (2), latitude and longitude (4-byte floats).
// Only indexes and a user city's own data are stored: places are resolved at load.

#include "CPlace.h"

#include "platform/Clock.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CTimeZoneDB;

// The planner never holds more places than this.
constexpr std::size_t kMaxPlannerPlaces = 20;

struct PlannerData {
    SYSTEMTIME date {};
    std::vector<std::unique_ptr<CPlace>> places;
};

// The file's path in the program's data folder (the one place that names it).
std::wstring PlannerFilePath();

// Reads the file's bytes into `out` (places unresolved). False, and `out` untouched, for
// bytes that are not a whole planner file: cut short, bytes after the last place, an unknown
// city kind, more than kMaxPlannerPlaces places, or a date that is no calendar day.
bool ParsePlannerFile(const void* bytes, std::size_t size, PlannerData& out);
// The file's bytes for `data`.
std::vector<unsigned char> PlannerFileBytes(const PlannerData& data);

// Resolves every place against `db` and drops those it no longer holds. With a database
// that could not be loaded (`loaded` false) the places stay, unresolved, so a save does not
// lose them.
void ResolvePlannerPlaces(CTimeZoneDB& db, bool loaded, PlannerData& data);

// Loads and resolves the file: false, and `data` untouched, when it is missing, empty or
// damaged (the planner then starts empty for today).
bool LoadPlanner(PlannerData& data);
// Writes the file through a temporary one, so a failed save keeps the old file.
bool SavePlanner(const PlannerData& data);
