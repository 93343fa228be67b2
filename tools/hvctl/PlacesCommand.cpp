// hvctl places: the program folder's place list, read and changed as the program does it
// (CPlaceList, saved through a temporary file). hvctl search: the place chooser's world
// search, one city a line.
//
// Each takes --utc TIME for the instant of offsets and daylight saving (default now).
//
//   hvctl places list                      index (the selected one with '*'), kind, name,
//                                          country or region, offset, dst — tab-separated
//   hvctl places add CITY [--country C]
//   hvctl places add-zone ABBREVIATION
//   hvctl places add-user NAME --offset MIN --lat L --lon L --country C
//   hvctl places remove INDEX
//   hvctl places select INDEX
//   hvctl search TEXT [--limit N]

#include "Commands.h"

#include "CPlaceList.h"
#include "CTimeZoneDB.h"
#include "NameLookup.h"
#include "NameText.h"
#include "PlaceSearch.h"
#include "PlaceTime.h"
#include "UserCity.h"
#include "ZoneTime.h"

#include "platform/Module.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The add verbs refuse once Count() reaches this number, before any place is looked up; the
// refusal text in RunPlaces spells out 50 itself, so the two have to agree.
constexpr int kMaxPlaces = 50;

// Exit status 2 marks a malformed command line, the same status Refuse and the option checks
// return, while 1 is kept for a missing database or a failed save.
int PlacesUsage()
{
    std::fprintf(stderr,
                 "usage: hvctl places list [--utc TIME]\n"
                 "       hvctl places add CITY [--country NAME]\n"
                 "       hvctl places add-zone ABBREVIATION\n"
                 "       hvctl places add-user NAME --offset MINUTES --lat DEGREES --lon DEGREES --country NAME\n"
                 "       hvctl places remove INDEX\n"
                 "       hvctl places select INDEX\n");
    return 2;
}

// The detail is appended right after the message, so a message that takes one ends in its own
// space, as "no place at index " followed by "7".
int Refuse(const char* message, const std::string& detail = {})
{
    std::fprintf(stderr, "hvctl places: %s%s\n", message, detail.c_str());
    return 2;
}

// Every option given is one the command takes, each with a value.
bool OnlyOptions(const Arguments& args, std::size_t from, std::initializer_list<const char*> known)
{
    // Options come in pairs from `from`, hence the step of 2. An unknown word in an option slot,
    // or a known option left without a value, fails; for example {"add", "Paris", "--country"}
    // checked from 2 fails because i+1 is 3, not below the size 3. An empty tail passes.
    for (std::size_t i = from; i < args.size(); i += 2) {
        bool ok = false;
        for (const char* option : known)
            ok = ok || args[i] == option;
        if (!ok || i + 1 >= args.size())
            return false;
    }
    return true;
}

bool ParseIndex(const std::string& text, int& index)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol on an empty string returns 0 with end at the start, so emptiness is tested apart;
    // *end rejects trailing text such as "3x". The 0 to 1000 range also bounds `hvctl search
    // --limit`, which uses this parser.
    if (text.empty() || *end || value < 0 || value > 1000)
        return false;
    index = int(value);
    return true;
}

void PrintList(CPlaceList& places)
{
    CPlaceListLock lock(places);
    // One instant for every row, so all cities' daylight tests and offsets in a listing agree.
    const std::uint64_t utc = DeviceUtcNow();
    for (int i = 0; i < places.Count(); ++i) {
        const CPlace* place = places.GetPlace(i);
        const char* marker = i == places.GetSelected() ? "*" : "";
        // Zones print their region in the place column, their offset unadjusted, and always "no"
        // for daylight saving.
        if (place->IsZone()) {
            const auto& zone = static_cast<const CZonePlace&>(*place);
            std::printf("%d%s\tzone\t%s\t%s\t%s\tno\n", i, marker, zone.abbreviation.c_str(), zone.region.c_str(),
                        Device::ToUtf8(FormatUtcOffset(zone.utcOffset)).c_str());
            continue;
        }
        const auto& city = static_cast<const CCityPlace&>(*place);
        // Daylight saving adds 60 minutes to the stored offset: a city at -300 prints as -240
        // while its daylight time is in force.
        const bool dst = city.hasDaylight && IsDaylightTimeAt(city, utc);
        // The region is preferred; the country shows only when the region name is empty.
        const std::string& where = city.regionName.empty() ? city.countryName : city.regionName;
        std::printf("%d%s\t%s\t%s\t%s\t%s\t%s\n", i, marker, city.kind == CCityPlace::eUserCity ? "user" : "city",
                    city.cityName.c_str(), where.c_str(), Device::ToUtf8(FormatUtcOffset(city.utcOffset + (dst ? 60 : 0))).c_str(),
                    dst ? "yes" : "no");
    }
}

// The place a name denotes, or null with the reason on stderr.
std::unique_ptr<CPlace> OneCity(CTimeZoneDB& db, const std::string& name, int country)
{
    std::vector<std::string> allNames;
    // FindPlaces can return zones as well as cities, so zones are dropped and only cities count
    // toward no match, one match or an ambiguous name; allNames feeds the suggestions.
    auto found = FindPlaces(db, name, country, allNames);
    std::erase_if(found, [](const auto& place) { return place->IsZone(); });
    if (found.empty()) {
        ReportNoMatch("city", name, ClosestNames(name, std::move(allNames)));
        return nullptr;
    }
    // Two or more cities is an error, not a first pick: each candidate is listed with its country
    // so the user can narrow with --country or a region, and the caller exits 2.
    if (found.size() > 1) {
        std::fprintf(stderr, "hvctl places: \"%s\" names %zu cities; give --country or the region:\n", name.c_str(),
                     found.size());
        for (const auto& place : found) {
            const auto& city = static_cast<const CCityPlace&>(*place);
            std::fprintf(stderr, "  %s, %s\n", city.Heading().c_str(), city.countryName.c_str());
        }
        return nullptr;
    }
    return std::move(found.front());
}

std::unique_ptr<CPlace> OneZone(CTimeZoneDB& db, const std::string& abbreviation)
{
    // A linear scan over all zones with an exact abbreviation match. A match that fails to resolve
    // does not end the search; a later zone with the same abbreviation can still be added.
    for (unsigned z = 0; z < db.ZoneCount(); ++z) {
        if (db.GetZone(z)->abbreviation != abbreviation)
            continue;
        auto zone = std::make_unique<CZonePlace>();
        // The list stores the zone index in a WORD, so the index is cut to 16 bits here.
        zone->zoneIndex = WORD(z);
        if (CPlaceList::ResolveZonePlace(db, *zone))
            return zone;
    }
    std::fprintf(stderr, "hvctl places: no zone \"%s\"\n", abbreviation.c_str());
    return nullptr;
}

std::unique_ptr<CPlace> UserCity(CTimeZoneDB& db, const Arguments& args)
{
    int offset = 0;
    float latitude = 0;
    float longitude = 0;
    // Offset, latitude and longitude are checked in that order, and the first bad one is reported
    // alone; Refuse's status is discarded because the caller turns any null into exit 2.
    if (!ParseUserOffset(Device::FromUtf8(Option(args, "--offset")), offset)) {
        Refuse("--offset wants whole minutes from -720 to 720, as -570");
        return nullptr;
    }
    if (!ParseUserCoordinate(Device::FromUtf8(Option(args, "--lat")), latitude) || latitude < -90 || latitude > 90) {
        Refuse("--lat wants degrees from -90 to 90, as 44.5");
        return nullptr;
    }
    if (!ParseUserCoordinate(Device::FromUtf8(Option(args, "--lon")), longitude)) {
        Refuse("--lon wants degrees strictly between -180 and 180, as -92.75");
        return nullptr;
    }
    auto city = std::make_unique<CCityPlace>();
    city->kind = CCityPlace::eUserCity;
    city->cityName = CutUtf8(args[1]);
    city->cityRef = NO_REGION;
    city->utcOffset = std::int16_t(offset);
    city->latitude = latitude;
    city->longitude = longitude;
    unsigned country = 0;
    // No message here when the country is not found; RunPlaces just exits 2.
    if (!FindCountryTyped(db, Option(args, "--country"), country))
        return nullptr;
    city->countryIndex = WORD(country);
    // The result of resolving is not checked; the city is returned either way.
    CPlaceList::ResolveCityPlace(db, *city);
    return city;
}

}

int RunPlaces(const Arguments& args)
{
    if (args.empty())
        return PlacesUsage();
    const std::string& verb = args[0];
    // Every verb but list needs a second word, which the checks below require before reading
    // args[1].
    const bool takesName = verb == "add" || verb == "add-zone" || verb == "add-user" || verb == "remove" || verb == "select";
    if (verb != "list" && !takesName)
        return PlacesUsage();
    // A second word starting with "--" means the name was left out, so `places add --country X`
    // gets the usage text rather than a city named "--country".
    if (takesName && (args.size() < 2 || args[1].starts_with("--")))
        return PlacesUsage();
    const std::size_t optionsFrom = takesName ? 2 : 1;
    // add and add-user each take their own options; list, add-zone, remove and select take only
    // --utc.
    const bool optionsOk = verb == "add"        ? OnlyOptions(args, optionsFrom, { "--country", "--utc" })
                           : verb == "add-user" ? OnlyOptions(args, optionsFrom, { "--offset", "--lat", "--lon", "--country", "--utc" })
                                                : OnlyOptions(args, optionsFrom, { "--utc" });
    if (!optionsOk)
        return PlacesUsage();
    // Every argument check, up to the add-user country check below, runs before the database or
    // the place list is opened, so a bad command line touches no files.
    if (!ApplyUtcOption(args))
        return 2;
    if (verb == "add-user" && args[1].empty())
        return Refuse("a user city needs a name");
    if (verb == "add-user" && Option(args, "--country").empty())
        return Refuse("a user city needs its --country (whose rules and names it takes)");

    CTimeZoneDB db;
    if (!db.Load()) {
        std::fprintf(stderr, "hvctl: no world database in %s\n", Device::ToUtf8(Device::ProgramFolder()).c_str());
        return 1;
    }
    CPlaceList places;
    places.KeepFileOnDestroy(); // only a change is saved
    if (verb == "list") {
        PrintList(places);
        return 0;
    }
    if (verb == "remove" || verb == "select") {
        int index = 0;
        // The index must name an existing entry: with three places, "3" is refused.
        if (!ParseIndex(args[1], index) || index >= places.Count())
            return Refuse("no place at index ", args[1]);
        // Removing works through the selection, so the entry is selected first, and a remove also
        // moves the selection to it.
        places.Select(index);
        if (verb == "remove")
            places.RemoveSelected();
    } else {
        // The size limit is tested before any lookup, so a full list is refused even for a name
        // that would not match.
        if (places.Count() >= kMaxPlaces)
            return Refuse("the list holds 50 places already");
        std::unique_ptr<CPlace> place;
        if (verb == "add-zone") {
            place = OneZone(db, args[1]);
        } else if (verb == "add-user") {
            place = UserCity(db, args);
        } else {
            // -1 searches every country; hasCountry tells an absent --country apart from one
            // given, even an empty one, which must then name a country or the command exits 2.
            int country = -1;
            bool hasCountry = false;
            const std::string countryName = Option(args, "--country", {}, &hasCountry);
            unsigned index = 0;
            if (hasCountry && !FindCountryTyped(db, countryName, index))
                return 2;
            if (hasCountry)
                country = int(index);
            place = OneCity(db, args[1], country);
        }
        if (!place)
            return 2;
        places.AddPlace(std::move(place));
    }
    if (!places.SavePlaces()) {
        std::fprintf(stderr, "hvctl places: the place list could not be saved; it is as it was\n");
        return 1;
    }
    // After a successful save the whole list is printed again, showing the change.
    PrintList(places);
    return 0;
}

int RunSearch(const Arguments& args)
{
    if (args.empty() || args[0].starts_with("--") || !OnlyOptions(args, 1, { "--limit" })) {
        std::fprintf(stderr, "usage: hvctl search TEXT [--limit N]\n");
        return 2;
    }
    int limit = 100;
    bool hasLimit = false;
    const std::string limitText = Option(args, "--limit", {}, &hasLimit);
    // ParseIndex allows 0 to 1000, and 0 is refused here, so a limit runs from 1 to 1000; without
    // the option it stays 100.
    if (hasLimit && (!ParseIndex(limitText, limit) || limit == 0)) {
        std::fprintf(stderr, "hvctl search: --limit wants a number from 1 to 1000\n");
        return 2;
    }
    CTimeZoneDB db;
    if (!db.Load()) {
        std::fprintf(stderr, "hvctl: no world database in %s\n", Device::ToUtf8(Device::ProgramFolder()).c_str());
        return 1;
    }
    CWorldSearch world;
    world.Build(db);
    const auto found = world.Find(Device::FromUtf8(args[0]), std::size_t(limit));
    for (const WorldCity* city : found)
        std::printf("%s\n", city->display.c_str());
    // An empty result exits 1 after printing nothing, so a script can test for a match by status
    // alone.
    return found.empty() ? 1 : 0;
}
