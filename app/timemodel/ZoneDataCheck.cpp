/*
 * Loads candidate zone files with the program's own reader and accepts them only when each file
 * given yields data.
 */
#include "ZoneDataCheck.h"

#include "CTimeZoneDB.h"

namespace {

bool HoldsACity(CTimeZoneDB& db)
{
    std::string name;
    WORD region = 0;
    bool capital = false;
    for (unsigned country = 0; country < db.CountryCount(); ++country) {
        // Each country's city list is started before its first city is asked for, and one city
        // anywhere is enough.
        db.BeginCities(country);
        if (db.NextCity(name, region, capital))
            return true;
    }
    return false;
}

}

bool CheckZoneData(const std::wstring& cityFile, const std::wstring& zoneFile, const std::wstring& rulesFile)
{
    CTimeZoneDB db;
    if (cityFile.empty() && zoneFile.empty() && rulesFile.empty())
        return false;
    if (!db.Load(cityFile, zoneFile, rulesFile))
        return false;
    if (!cityFile.empty() && (db.CountryCount() == 0 || !HoldsACity(db)))
        return false;
    if (!zoneFile.empty() && db.ZoneCount() == 0)
        return false;
    return rulesFile.empty() || !db.Rules().empty();
}
