#include "PlaceSearch.h"

#include "CTimeZoneDB.h"
#include "FoldName.h"

#include "platform/Module.h"

bool StartsAWord(std::wstring_view entry, std::wstring_view search)
{
    if (search.empty())
        return true;
    for (std::size_t start = 0; start < entry.size();) {
        if (entry.substr(start).starts_with(search))
            return true;
        const std::size_t blank = entry.find(L' ', start);
        if (blank == std::wstring_view::npos)
            break;
        start = blank + 1;
    }
    return false;
}

bool CWorldSearch::Build(CTimeZoneDB& db)
{
    m_cities.clear();
    std::vector<std::string> regions(db.RegionCount());
    for (unsigned r = 0; r < db.RegionCount(); ++r) {
        RegionInfo region;
        if (db.GetRegion(r, region))
            regions[r] = region.name;
    }
    for (unsigned country = 0; country < db.CountryCount(); ++country) {
        const std::string countryName = db.GetCountryName(country);
        db.BeginCities(country);
        std::string name;
        WORD region = NO_REGION;
        bool capital = false;
        for (unsigned ordinal = 0; db.NextCity(name, region, capital); ++ordinal) {
            std::string display = name;
            if (region < regions.size() && !regions[region].empty())
                display += ", " + regions[region];
            display += ", " + countryName;
            m_cities.push_back({ country, ordinal, name, std::move(display), capital,
                                 FoldName(Device::FromUtf8(name)) });
        }
    }
    return !m_cities.empty();
}

std::vector<const WorldCity*> CWorldSearch::Find(std::wstring_view search, std::size_t limit) const
{
    std::vector<const WorldCity*> found;
    const std::wstring folded = FoldName(search);
    if (folded.size() < 2)
        return found;
    std::vector<const WorldCity*> others;
    for (const WorldCity& city : m_cities) {
        if (!StartsAWord(city.folded, folded))
            continue;
        if (city.capital) {
            found.push_back(&city);
            if (found.size() == limit)
                return found;
        } else if (others.size() < limit) {
            others.push_back(&city);
        }
    }
    for (const WorldCity* city : others) {
        if (found.size() == limit)
            break;
        found.push_back(city);
    }
    return found;
}
