// hvctl db: what the program folder's world database holds.

#include "Commands.h"

#include "CMemBuffer.h"
#include "CTimeZoneDB.h"
#include "FoldName.h"
#include "NameLookup.h"
#include "ZoneTime.h"

#include "platform/Module.h"

#include <algorithm>
#include <cstdio>

namespace {

// "UTC" followed by FormatUtcOffset's text for the offset in minutes.
std::string Offset(int minutes)
{
    return Device::ToUtf8(L"UTC" + FormatUtcOffset(minutes));
}

// UTF-8 text padded with blanks to `width` characters (printf's %-40s counts bytes).
std::string Padded(const std::string& text, std::size_t width)
{
    // Counts characters after conversion to wide text: "São Paulo" is 10 bytes but 9 characters,
    // so it gets 31 blanks for width 40. Text at or over `width` is returned unchanged.
    const std::size_t characters = Device::FromUtf8(text).size();
    return characters < width ? text + std::string(width - characters, ' ') : text;
}

// FindDaylightRule fills `start` and `end` when the city's place has a rule.
std::string RuleText(const CTimeZoneDB& db, unsigned country, WORD region, const std::string& city)
{
    std::string start;
    std::string end;
    if (!db.FindDaylightRule(country, region, city, start, end))
        return "no daylight saving";
    return "daylight " + start + " .. " + end;
}

// Prints nothing when GetCity fails. The region is looked up even for NO_REGION but printed only
// otherwise. A blank line separates cities when a name matches several.
void PrintCity(CTimeZoneDB& db, unsigned country, unsigned ordinal)
{
    CityInfo city;
    if (!db.GetCity(country, ordinal, city))
        return;
    RegionInfo region;
    db.GetRegion(city.regionIndex, region);
    const std::string countryName = db.GetCountryName(country);
    std::printf("city: %s\n", city.name.c_str());
    std::printf("country: %s\n", countryName.c_str());
    if (city.regionIndex != NO_REGION)
        std::printf("region: %s (%s)\n", region.name.c_str(), region.heading.c_str());
    std::printf("offset: %s\n", Offset(city.utcOffset).c_str());
    std::printf("position: %.4f %.4f\n", double(city.latitude), double(city.longitude));
    std::printf("capital: %s\n", city.capital ? "yes" : "no");
    std::printf("rule: %s\n\n", RuleText(db, country, city.regionIndex, city.name).c_str());
}

// Counts the cities with a full NextCity walk, then fetches each by ordinal 0..count-1. The loop
// stops at the first failed GetCity, yet the total printed is the walk's count.
int PrintCountry(CTimeZoneDB& db, unsigned country)
{
    CountryInfo info;
    db.GetCountryInfo(country, info);
    std::printf("%s (%s, +%s)\n", info.name.c_str(), info.countryCode.c_str(), info.phoneCode.c_str());
    // The walk is broken by GetCity, so collect the ordinals first.
    unsigned count = 0;
    db.BeginCities(country);
    std::string name;
    WORD region = NO_REGION;
    bool capital = false;
    while (db.NextCity(name, region, capital))
        ++count;
    for (unsigned k = 0; k < count; ++k) {
        CityInfo city;
        if (!db.GetCity(country, k, city))
            break;
        RegionInfo regionInfo;
        db.GetRegion(city.regionIndex, regionInfo);
        const std::string title = city.regionIndex == NO_REGION ? city.name : city.name + ", " + regionInfo.name;
        std::printf("  %s %-10s %s%s\n", Padded(title, 40).c_str(), Offset(city.utcOffset).c_str(),
                    RuleText(db, country, city.regionIndex, city.name).c_str(), city.capital ? "  (capital)" : "");
    }
    std::printf("%u cities\n", count);
    return 0;
}

}

// Three modes: --city (limited to one country with --country), --country alone (its city list), or
// neither (the database's totals).
int RunDb(const Arguments& args)
{
    if (const int status = CheckArguments(args, "db", { "--country", "--city" }); status >= 0)
        return status;
    CTimeZoneDB db;
    if (!db.Load()) {
        std::fprintf(stderr, "hvctl: no world database in %s (data/TimezoneDB50_C.dat)\n",
                     Device::ToUtf8(Device::ProgramFolder()).c_str());
        return 1;
    }

    bool hasCountry = false;
    bool hasCity = false;
    // The database's names are UTF-8, as the terminal's are.
    const std::string countryName = Option(args, "--country", {}, &hasCountry);
    const std::string cityName = Option(args, "--city", {}, &hasCity);
    unsigned country = 0;
    // FindCountryTyped has already printed why, so only the status is returned.
    if (hasCountry && !FindCountryTyped(db, countryName, country))
        return 1;

    if (hasCity) {
        // Every city of that name, whatever its region: exact names win over folded ones,
        // capitals first.
        struct Found {
            eMatch match;
            bool capital;
            unsigned country;
            unsigned ordinal;
        };
        const std::string folded = FoldName(std::string_view(cityName));
        std::vector<Found> found;
        std::vector<std::string> names;
        // The bounds cover one country when --country was given, else every country.
        for (unsigned c = hasCountry ? country : 0; c < (hasCountry ? country + 1 : db.CountryCount()); ++c) {
            db.BeginCities(c);
            std::string name;
            WORD region = NO_REGION;
            bool capital = false;
            // `k` counts the walk, which gives the ordinal GetCity takes later. Every name is kept
            // for suggestions, matched or not; ClosestNames removes duplicates.
            for (unsigned k = 0; db.NextCity(name, region, capital); ++k) {
                if (const eMatch match = MatchName(cityName, folded, name); match != eMatch::eNone)
                    found.push_back(Found { match, capital, c, k });
                names.push_back(name);
            }
        }
        KeepBestMatches(found);
        if (found.empty()) {
            ReportNoMatch("city", cityName, ClosestNames(cityName, std::move(names)));
            return 1;
        }
        // Printing waits until every walk has ended, because GetCity breaks the walk in progress.
        for (const Found& f : found)
            PrintCity(db, f.country, f.ordinal);
        return 0;
    }
    if (hasCountry)
        return PrintCountry(db, country);

    // The city total comes only from walking each country, since no count is read here.
    unsigned cities = 0;
    for (unsigned c = 0; c < db.CountryCount(); ++c) {
        db.BeginCities(c);
        std::string name;
        WORD region = NO_REGION;
        bool capital = false;
        while (db.NextCity(name, region, capital))
            ++cities;
    }
    std::printf("program folder: %s\n", Device::ToUtf8(Device::ProgramFolder()).c_str());
    std::printf("countries: %u\nregions: %u\ncities: %u\nzones: %u\nrules: %zu\n", db.CountryCount(),
                db.RegionCount(), cities, db.ZoneCount(), db.Rules().size());
    // The rates file begins with its record count.
    CMemBuffer currencies;
    // Without the rates file, the currencies line is left out.
    if (currencies.load_buffer(Device::ReadFilePath(L"data/currency.dat").c_str()))
        std::printf("currencies: %u\n", currencies.read_uint());
    return 0;
}
