/*
 * Matches names typed on the command line against the database's names. MatchName grades one name
 * as exact, folded or no match. FindCountryTyped and FindPlaces walk the database with it, and
 * KeepBestMatches keeps the strongest grade. When nothing matches, the names they looked at go to
 * ClosestNames, and ReportNoMatch prints its suggestions on stderr. FindPlaces also turns each
 * match it keeps into a CCityPlace or CZonePlace through CPlaceList's resolvers.
 */
#include "NameLookup.h"

#include "CPlaceList.h"

#include "FoldName.h"

#include "platform/Module.h"

#include <algorithm>
#include <cstdio>

// A byte-equal name wins before any folding. `name` is folded anew on each call, while `typed` is
// folded once by the caller.
eMatch MatchName(const std::string& typed, const std::string& folded, const std::string& name)
{
    if (name == typed)
        return eMatch::eExact;
    return FoldName(std::string_view(name)) == folded ? eMatch::eFolded : eMatch::eNone;
}

// `names` is taken by value, then sorted and made unique, so the stable sort leaves equal
// distances in alphabetical order. The limit is half the folded length in wide characters, at
// least 2: "Sidney" has 6, so the limit is 3, and "Sydney" at distance 1 is kept.
std::vector<std::string> ClosestNames(const std::string& typed, std::vector<std::string> names, std::size_t count)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const std::wstring key = FoldName(std::wstring_view(Device::FromUtf8(typed)));
    const std::size_t limit = std::max<std::size_t>(2, key.size() / 2);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (std::string& name : names) {
        const std::size_t distance = EditDistance(key, FoldName(std::wstring_view(Device::FromUtf8(name))));
        if (distance <= limit)
            near.emplace_back(distance, std::move(name));
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> closest;
    for (std::size_t i = 0; i < std::min(count, near.size()); ++i)
        closest.push_back(std::move(near[i].second));
    return closest;
}

// The database's own lookup is tried first. Otherwise every country is graded by MatchName. One
// hit is taken, none brings suggestions, and several are listed on stderr with false returned.
bool FindCountryTyped(CTimeZoneDB& db, const std::string& typed, unsigned& country)
{
    if (db.FindCountry(typed, country))
        return true;
    const std::string folded = FoldName(std::string_view(typed));
    std::vector<unsigned> found;
    std::vector<std::string> names;
    for (unsigned c = 0; c < db.CountryCount(); ++c) {
        names.push_back(db.GetCountryName(c));
        if (MatchName(typed, folded, names.back()) != eMatch::eNone)
            found.push_back(c);
    }
    if (found.size() == 1) {
        country = found[0];
        return true;
    }
    if (found.empty()) {
        ReportNoMatch("country", typed, ClosestNames(typed, names));
        return false;
    }
    std::fprintf(stderr, "hvctl: \"%s\" names several countries:\n", typed.c_str());
    for (unsigned c : found)
        std::fprintf(stderr, "  %s\n", names[c].c_str());
    return false;
}

void ReportNoMatch(const char* what, const std::string& typed, const std::vector<std::string>& closest)
{
    std::fprintf(stderr, "hvctl: no %s named \"%s\"%s\n", what, typed.c_str(), closest.empty() ? "" : ". Closest:");
    for (const std::string& name : closest)
        std::fprintf(stderr, "  %s\n", name.c_str());
}

// Every database city or zone the name denotes: a city name ("Portland"), a city with
// its region or heading ("Portland, Oregon", "Portland, OR, USA"), a zone abbreviation or
// name. Exact names win over folded ones ("sao paulo"); cities come first, capitals first.
std::vector<std::unique_ptr<CPlace>> FindPlaces(CTimeZoneDB& db, const std::string& name, int onlyCountry,
                                                std::vector<std::string>& allNames)
{
    // A zone match stores the zone's index in `country` and 0 as its ordinal.
    struct Found {
        eMatch match;
        bool capital;
        unsigned country; // or the zone's index
        unsigned ordinal;
        bool zone;
    };
    const std::string folded = FoldName(std::string_view(name));
    std::vector<Found> found;
    for (unsigned c = 0; c < db.CountryCount(); ++c) {
        if (onlyCountry >= 0 && unsigned(onlyCountry) != c)
            continue;
        db.BeginCities(c);
        std::string cityName;
        WORD region = NO_REGION;
        bool capital = false;
        for (unsigned k = 0; db.NextCity(cityName, region, capital); ++k) {
            RegionInfo info;
            db.GetRegion(region, info);
            allNames.push_back(cityName);
            eMatch match = MatchName(name, folded, cityName);
            // Only cities with a named region are also tried as "city, region" and "city,
            // heading". std::max keeps the strongest grade, since eExact is declared last.
            if (!info.name.empty()) {
                match = std::max({ match, MatchName(name, folded, cityName + ", " + info.name),
                                   MatchName(name, folded, cityName + ", " + info.heading) });
            }
            if (match != eMatch::eNone)
                found.push_back(Found { match, capital, c, k, false });
        }
    }
    if (onlyCountry < 0) {
        // Zones are searched only when no country limits the search.
        for (unsigned z = 0; z < db.ZoneCount(); ++z) {
            const ZoneInfo* zone = db.GetZone(z);
            allNames.push_back(zone->name);
            allNames.push_back(zone->abbreviation);
            const eMatch match = std::max(MatchName(name, folded, zone->abbreviation), MatchName(name, folded, zone->name));
            if (match != eMatch::eNone)
                found.push_back(Found { match, false, z, 0, true });
        }
    }
    KeepBestMatches(found);
    // The partition is stable, so cities keep the capitals-first order that KeepBestMatches gave
    // them.
    std::stable_partition(found.begin(), found.end(), [](const Found& f) { return !f.zone; }); // zones last

    std::vector<std::unique_ptr<CPlace>> places;
    for (const Found& f : found) {
        if (f.zone) {
            auto place = std::make_unique<CZonePlace>();
            place->zoneIndex = WORD(f.country);
            // A match the resolver rejects is dropped without a message, so the result can be
            // empty even though matches were found.
            if (CPlaceList::ResolveZonePlace(db, *place))
                places.push_back(std::move(place));
            continue;
        }
        auto place = std::make_unique<CCityPlace>();
        place->kind = CCityPlace::eDatabaseCity;
        place->countryIndex = WORD(f.country);
        place->cityRef = WORD(f.ordinal);
        if (CPlaceList::ResolveCityPlace(db, *place))
            places.push_back(std::move(place));
    }
    return places;
}

