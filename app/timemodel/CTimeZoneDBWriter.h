#pragma once
// Writes the three world-database files that CTimeZoneDB reads, from records in memory.
// The data compiler, the tests and the benchmarks build their databases with it, so the
// format is written in one place and read in one place.
//
// Cities are written grouped by country, in the order given within each country (the
// display order). A country without cities points at a record of another country or at
// the end of the file, so its list reads as empty.

#include "DatabaseRecords.h"

#include <string>
#include <vector>

class CMemBuffer;

class CTimeZoneDBWriter {
public:
    std::vector<CountryInfo> countries;
    std::vector<RegionInfo> regions;
    std::vector<CityInfo> cities; // countryIndex and regionIndex index the vectors above
    std::vector<ZoneInfo> zones;
    std::vector<DaylightRule> rules;

    // Fill `out` with each file's bytes; false when a name is longer than 255 bytes or the
    // tables overflow their 16-bit counts.
    bool BuildCityFile(CMemBuffer& out) const;
    bool BuildZoneFile(CMemBuffer& out) const;   // scrambled
    bool BuildRulesFile(CMemBuffer& out) const;  // scrambled

    // Writes TimezoneDB50_C.dat, TimezoneDB50_Z.dat and daylightRules50.dat into `folder`
    // (with a trailing slash).
    bool WriteFiles(const std::wstring& folder) const;
};
