// The world database's three files through CTimeZoneDB::Load and every walk the screens
// make, and the download check that reads a set before it is installed.
//
// Input: u32 length of the city file, u32 length of the zone file, the city file, the zone
// file, and the rest is the rule file (lengths are cut to what there is).

#include "CTimeZoneDB.h"
#include "ZoneDataCheck.h"
#include "ZoneTime.h"

#include "FuzzFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

std::uint32_t TakeLength(const std::uint8_t*& data, std::size_t& size)
{
    std::uint32_t length = 0;
    if (size >= 4) {
        std::memcpy(&length, data, 4);
        data += 4;
        size -= 4;
    }
    return length;
}

void Walk(CTimeZoneDB& db)
{
    // Bounded, so one input cannot run for long: real files hold about 250 countries.
    const unsigned countries = std::min(db.CountryCount(), 300u);
    std::string name;
    WORD region = 0;
    bool capital = false;
    for (unsigned country = 0; country < countries; ++country) {
        const std::string countryName = db.GetCountryName(country);
        unsigned found = 0;
        db.FindCountry(countryName, found);
        CountryInfo info;
        db.GetCountryInfo(country, info);
        db.BeginCities(country);
        for (int k = 0; k < 50 && db.NextCity(name, region, capital); ++k) {
            unsigned ordinal = 0;
            db.FindCity(name, country, region, ordinal);
            RegionInfo regionInfo;
            db.GetRegion(region, regionInfo);
            std::string start, end;
            db.FindDaylightRule(country, region, name, start, end);
        }
        CityInfo city;
        db.GetCity(country, 0, city);
        db.GetCity(country, 7, city);
        WORD regionIndex = 0;
        db.FindRegion("Texas", country, regionIndex);
    }
    for (unsigned r = 0; r < std::min(db.RegionCount(), 300u); ++r) {
        RegionInfo info;
        db.GetRegion(r, info);
    }
    for (unsigned z = 0; z < std::min(db.ZoneCount(), 300u); ++z) {
        const ZoneInfo* zone = db.GetZone(z);
        unsigned found = 0;
        if (zone)
            db.FindZone(zone->abbreviation, zone->name, found);
    }
    SYSTEMTIME when {};
    for (std::size_t k = 0; k < std::min<std::size_t>(db.Rules().size(), 100); ++k) {
        ParseTransition(db.Rules()[k].startText, 2026, when);
        ParseTransition(db.Rules()[k].endText, 2026, when);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzFolder& folder = FuzzFolder::Get();
    const std::uint32_t cityLength = TakeLength(data, size);
    const std::uint32_t zoneLength = TakeLength(data, size);
    const std::size_t zoneStart = std::min<std::size_t>(cityLength, size);
    const std::size_t rulesStart = std::min<std::size_t>(zoneStart + zoneLength, size);
    folder.Write("data/c.dat", data, zoneStart);
    folder.Write("data/z.dat", data + zoneStart, rulesStart - zoneStart);
    folder.Write("data/r.dat", data + rulesStart, size - rulesStart);
    const std::wstring cities = folder.Data("c.dat"), zones = folder.Data("z.dat"), rules = folder.Data("r.dat");
    CTimeZoneDB db;
    if (db.Load(cities, zones, rules))
        Walk(db);
    CheckZoneData(cities, zones, {});
    CheckZoneData({}, {}, rules);
    return 0;
}
