// hvctl time NAME: a city's or zone's local time, offset, daylight saving and sun times,
// resolved as a place the way the program resolves the user's list.

#include "Commands.h"

#include "CPlaceList.h"
#include "FoldName.h"
#include "NameLookup.h"
#include "CTimeZoneDB.h"
#include "PlaceTime.h"
#include "Sun.h"
#include "ZoneTime.h"

#include "platform/Module.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// "2026-07-01T12:30:00Z", seconds and the Z optional.
bool ParseUtc(const std::string& text, SYSTEMTIME& utc)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const int fields = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    if (fields < 5)
        return false;
    utc = SYSTEMTIME { WORD(y), WORD(mo), 0, WORD(d), WORD(h), WORD(mi), WORD(s), 0 };
    FILETIME ft {};
    return SystemTimeToFileTime(&utc, &ft);
}

std::string DateTime(const SYSTEMTIME& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return text;
}

std::string InstantText(std::uint64_t instant)
{
    SYSTEMTIME t {};
    const FILETIME ft = UInt64ToFileTime(instant);
    FileTimeToSystemTime(&ft, &t);
    return DateTime(t);
}

// Every database city or zone the name denotes: a city name ("Portland"), a city with
// its region or heading ("Portland, Oregon", "Portland, OR, USA"), a zone abbreviation or
// name. Exact names win over folded ones ("sao paulo"); cities come first, capitals first.
std::vector<std::unique_ptr<CPlace>> FindPlaces(CTimeZoneDB& db, const std::string& name, int onlyCountry,
                                                std::vector<std::string>& allNames)
{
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
            if (!info.name.empty()) {
                match = std::max({ match, MatchName(name, folded, cityName + ", " + info.name),
                                   MatchName(name, folded, cityName + ", " + info.heading) });
            }
            if (match != eMatch::eNone)
                found.push_back(Found { match, capital, c, k, false });
        }
    }
    if (onlyCountry < 0) {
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
    std::stable_partition(found.begin(), found.end(), [](const Found& f) { return !f.zone; }); // zones last

    std::vector<std::unique_ptr<CPlace>> places;
    for (const Found& f : found) {
        if (f.zone) {
            auto place = std::make_unique<CZonePlace>();
            place->zoneIndex = WORD(f.country);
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

void PrintPlace(const CPlace& place, std::uint64_t utc)
{
    SYSTEMTIME local {};
    const bool inDaylight = PlaceTimeAt(place, utc, local);
    if (place.IsZone()) {
        const auto& zone = static_cast<const CZonePlace&>(place);
        std::printf("place: %s (%s)\n", zone.name.c_str(), zone.abbreviation.c_str());
        std::printf("local: %s\n", DateTime(local).c_str());
        std::printf("offset: %s\n", Device::ToUtf8(FormatUtcOffset(zone.utcOffset)).c_str());
        std::printf("dst: no\ndst-start: none\ndst-end: none\n");
        return;
    }
    const auto& city = static_cast<const CCityPlace&>(place);
    std::printf("place: %s\n", city.Heading().c_str());
    std::printf("country: %s\n", city.countryName.c_str());
    std::printf("local: %s\n", DateTime(local).c_str());
    std::printf("offset: %s\n", Device::ToUtf8(FormatUtcOffset(city.utcOffset + (inDaylight ? 60 : 0))).c_str());
    std::printf("dst: %s\n", inDaylight ? "yes" : "no");
    std::printf("dst-start: %s\n", city.hasDaylight ? InstantText(city.daylightStart).c_str() : "none");
    std::printf("dst-end: %s\n", city.hasDaylight ? InstantText(city.daylightEnd).c_str() : "none");
    const PlaceSunTexts sun = PlaceSunTimesAt(city, utc);
    std::printf("sunrise: %s\n", sun.sunrise.empty() ? "none" : Device::ToUtf8(sun.sunrise).c_str());
    std::printf("sunset: %s\n", sun.sunset.empty() ? "none" : Device::ToUtf8(sun.sunset).c_str());
    std::printf("daylength: %s\n", Device::ToUtf8(sun.dayLength).c_str());
}

}

int RunTime(const Arguments& args)
{
    if (args.empty() || args[0].starts_with("--")) {
        std::fprintf(stderr, "usage: hvctl time NAME [--country NAME] [--utc 2026-07-01T12:30:00Z]\n");
        return 2;
    }
    bool hasUtc = false;
    const std::string utcText = Option(args, "--utc", {}, &hasUtc);
    if (hasUtc) {
        SYSTEMTIME utc {};
        if (!ParseUtc(utcText, utc)) {
            std::fprintf(stderr, "hvctl: --utc wants a time such as 2026-07-01T12:30:00Z\n");
            return 2;
        }
        // The device's clock stands at that instant, so places resolve for its year.
        DeviceClock::SetFixed(utc);
    }

    CTimeZoneDB db;
    if (!db.Load()) {
        std::fprintf(stderr, "hvctl: no world database in %s\n", Device::ToUtf8(Device::ProgramFolder()).c_str());
        return 1;
    }
    int onlyCountry = -1;
    bool hasCountry = false;
    const std::string countryName = Option(args, "--country", {}, &hasCountry);
    if (hasCountry) {
        unsigned country = 0;
        if (!FindCountryTyped(db, countryName, country))
            return 1;
        onlyCountry = int(country);
    }

    // The database's names are UTF-8, as the terminal's are.
    std::vector<std::string> allNames;
    const auto places = FindPlaces(db, args[0], onlyCountry, allNames);
    if (places.empty()) {
        ReportNoMatch("city or zone", args[0], ClosestNames(args[0], std::move(allNames)));
        return 1;
    }
    const std::uint64_t utc = DeviceUtcNow();
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i)
            std::printf("\n");
        PrintPlace(*places[i], utc);
    }
    return 0;
}
