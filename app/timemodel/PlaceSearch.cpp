/*
 * Builds the place chooser's entry lists and the world-wide city search from CTimeZoneDB, folding
 * each text once with FoldName so that typed searches compare folded against folded through
 * StartsAWord. Each list walks a country's cities with BeginCities/NextCity. Inside a walk only
 * region names are fetched, because GetRegion is the lookup that leaves the walk intact; country
 * names are read before a walk starts.
 */
#include "PlaceSearch.h"

#include "CTimeZoneDB.h"
#include "ZoneTime.h"
#include "FoldName.h"

#include "platform/Module.h"

#include <algorithm>
#include <set>

bool StartsAWord(std::wstring_view entry, std::wstring_view search)
{
    if (search.empty())
        return true;
    // Tries each word start in turn: position 0, then the position after each blank. For ("new
    // york city", "york"), start 0 fails, the blank at 3 moves start to 4, and that position
    // matches.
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
    // All region names are read up front so the city walk below needs no lookups. A failed read
    // leaves that name empty, and the region is then left out of the display text.
    std::vector<std::string> regions(db.RegionCount());
    for (unsigned r = 0; r < db.RegionCount(); ++r) {
        RegionInfo region;
        if (db.GetRegion(r, region))
            regions[r] = region.name;
    }
    for (unsigned country = 0; country < db.CountryCount(); ++country) {
        // GetCountryName moves the city-file cursor, so it must run before BeginCities and not
        // inside the walk.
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
            // The ordinal counts every city of the country in walk order, matching GetCity's
            // ordinal. The folded text holds the name only, so searches never match on region or
            // country words.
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
    // A search that folds to fewer than two characters returns nothing.
    if (folded.size() < 2)
        return found;
    std::vector<const WorldCity*> others;
    for (const WorldCity& city : m_cities) {
        if (!StartsAWord(city.folded, folded))
            continue;
        // Capitals go straight into the result and end the search once it is full. Other matches
        // are kept only up to the limit, since no more of them could be used.
        if (city.capital) {
            found.push_back(&city);
            if (found.size() == limit)
                return found;
        } else if (others.size() < limit) {
            others.push_back(&city);
        }
    }
    // The non-capitals fill whatever room the capitals left, in database order.
    for (const WorldCity* city : others) {
        if (found.size() == limit)
            break;
        found.push_back(city);
    }
    return found;
}

namespace {

ChooserEntry Entry(const std::string& utf8, int source, bool bold = false)
{
    std::wstring text = Device::FromUtf8(utf8);
    std::wstring folded = FoldName(text);
    return { std::move(text), std::move(folded), source, bold, nullptr, {}, {} };
}

}

std::vector<ChooserEntry> CountryEntries(CTimeZoneDB& db)
{
    std::vector<ChooserEntry> entries;
    for (unsigned c = 0; c < db.CountryCount(); ++c)
        entries.push_back(Entry(db.GetCountryName(c), int(c)));
    return entries;
}

std::vector<ChooserEntry> CityEntries(CTimeZoneDB& db, unsigned country)
{
    std::vector<ChooserEntry> entries;
    std::vector<std::string> regions(db.RegionCount());
    std::vector<bool> regionRead(db.RegionCount(), false);
    db.BeginCities(country);
    std::string name;
    WORD region = NO_REGION;
    bool capital = false;
    for (int ordinal = 0; db.NextCity(name, region, capital); ++ordinal) {
        // Region names are read once, on first use. A failed read is marked as read too, so it is
        // not retried and the city is shown without a region. GetRegion can run mid-walk because
        // it does not move the city cursor.
        if (region < regions.size() && !regionRead[region]) {
            RegionInfo info;
            if (db.GetRegion(region, info))
                regions[region] = info.name;
            regionRead[region] = true;
        }
        const std::string& regionName = region < regions.size() ? regions[region] : std::string();
        entries.push_back(Entry(regionName.empty() ? name : name + ", " + regionName, ordinal, capital));
    }
    return entries;
}

std::vector<ChooserEntry> RegionEntries(CTimeZoneDB& db, unsigned country)
{
    // A first full walk collects the distinct regions, with NO_REGION left out and duplicates
    // dropped by the set. GetRegion is called only after the walk ends.
    std::set<WORD> used;
    db.BeginCities(country);
    std::string name;
    WORD region = NO_REGION;
    bool capital = false;
    while (db.NextCity(name, region, capital)) {
        if (region != NO_REGION)
            used.insert(region);
    }
    std::vector<ChooserEntry> entries;
    for (WORD r : used) {
        RegionInfo info;
        if (db.GetRegion(r, info) && !info.name.empty())
            entries.push_back(Entry(info.name, int(r)));
    }
    // Sorts by the wide-character code values of the display text, not by the folded text.
    std::sort(entries.begin(), entries.end(), [](const ChooserEntry& a, const ChooserEntry& b) { return a.text < b.text; });
    return entries;
}

std::vector<ChooserEntry> ZoneEntries(CTimeZoneDB& db)
{
    std::vector<ChooserEntry> entries;
    for (unsigned z = 0; z < db.ZoneCount(); ++z) {
        // GetZone returns non-null here, since z stays below ZoneCount().
        const ZoneInfo* zone = db.GetZone(z);
        ChooserEntry entry = Entry(zone->abbreviation + " - " + zone->name + " - " + zone->region, int(z));
        entry.offset = FormatUtcOffset(zone->utcOffset);
        entry.detail = Device::FromUtf8(zone->name);
        entries.push_back(std::move(entry));
    }
    return entries;
}
