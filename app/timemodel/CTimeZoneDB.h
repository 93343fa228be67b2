#pragma once
// The read-only world database: countries, regions, cities, named zones and daylight rules.
//
// Loaded from three files of the program folder:
//   data/TimezoneDB50_C.dat  countries, regions, cities. Mapped read-only and read by
//                            absolute offsets; only the two index tables are read at load.
//   data/TimezoneDB50_Z.dat  named zones, read whole and unscrambled.
//   data/daylightRules50.dat daylight rules, read whole and unscrambled.
//
// Indexes are positions in file order, meaningful for one version of the data. Searches
// return the first match in index order; names compare byte for byte.
//
// Damaged files never make a read leave the file: a record cut by the end of the file is
// not found, a city list ends at the end of the file, and counts larger than the file
// holds stop at what it holds.
//
// Used by the thread that created it. BeginCities/NextCity form an iteration that every
// other call moving the city-file cursor (GetCountryName, GetCountryInfo, GetCity,
// FindCity, FindCountry) breaks; GetRegion does not.

#include "DatabaseRecords.h"

#include "CMemBuffer.h"

#include <string>
#include <string_view>
#include <vector>

class CTimeZoneDB {
public:
    CTimeZoneDB();
    ~CTimeZoneDB();
    CTimeZoneDB(const CTimeZoneDB&) = delete;
    CTimeZoneDB& operator=(const CTimeZoneDB&) = delete;

    // (Re)loads all three files. False when the city file cannot be opened or mapped, or is
    // shorter than its own index tables; the database is then empty. A missing zone or
    // rules file leaves those lists empty and still returns true.
    bool Load();
    // The same from the files at these full paths (e.g. a downloaded set before it is
    // installed); an empty path leaves that part empty and is no failure.
    bool Load(const std::wstring& cityFile, const std::wstring& zoneFile, const std::wstring& rulesFile);

    unsigned CountryCount() const { return unsigned(m_countries.size()); }
    // Empty for an index at or above CountryCount().
    std::string GetCountryName(unsigned country);
    bool FindCountry(std::string_view name, unsigned& country);
    bool GetCountryInfo(unsigned country, CountryInfo& info);

    // Starts walking the country's cities in display order.
    void BeginCities(unsigned country);
    // The next city of the walk; false at the end of the country's list.
    bool NextCity(std::string& name, WORD& regionIndex, bool& capital);

    // The ordinal-th city (from 0) of the country's list; false when the country has fewer.
    bool GetCity(unsigned country, unsigned ordinal, CityInfo& city);
    // The ordinal of the first city of the country named `name` whose region is `region`
    // (NO_REGION matches only cities without a region). Counts cities of all regions.
    bool FindCity(std::string_view name, unsigned country, WORD region, unsigned& ordinal);

    unsigned RegionCount() const { return unsigned(m_regionOffsets.size()); }
    // NO_REGION succeeds and leaves `info` as it was; an index at or above RegionCount()
    // fails. Leaves the city-file cursor where it was.
    bool GetRegion(unsigned region, RegionInfo& info);
    bool FindRegion(std::string_view name, unsigned country, WORD& region);

    unsigned ZoneCount() const { return unsigned(m_zones.size()); }
    // Null for an index at or above ZoneCount(); valid until the next Load.
    const ZoneInfo* GetZone(unsigned zone) const;
    bool FindZone(std::string_view abbreviation, std::string_view name, unsigned& zone) const;

    // The first rule of the country that covers the city: a city rule with the same
    // name, a region rule listing `regionKey`, or a country rule. False without one, or
    // when the rule keeps the city on standard time.
    // e.g. USA, Texas, "Austin" -> "SecondSunMar 02:00", "FirstSunNov 01:00"
    bool FindDaylightRule(unsigned country, WORD regionKey, std::string_view cityName,
                          std::string& startText, std::string& endText) const;
    const DaylightRule* MatchDaylightRule(unsigned country, WORD regionKey, std::string_view cityName) const;
    const std::vector<DaylightRule>& Rules() const { return m_rules; }

private:
    struct CountryEntry {
        DWORD nameOffset;
        DWORD citiesOffset;
        WORD spare;
    };

    void Unload();
    bool MapCities(const std::wstring& path);
    bool ReadIndexTables();
    void LoadRules(const std::wstring& path);
    void LoadZones(const std::wstring& path);
    // Skips one city record; false when it was cut by the end of the file.
    bool SkipCity();

    std::vector<CountryEntry> m_countries;
    std::vector<DWORD> m_regionOffsets;
    const void* m_cityView { nullptr };
    CMemBuffer m_cursor; // attached to m_cityView
    WORD m_currentCountry { 0 };
    bool m_walking { false };
    std::vector<DaylightRule> m_rules;
    std::vector<ZoneInfo> m_zones;
};
