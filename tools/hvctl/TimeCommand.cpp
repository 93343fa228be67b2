// hvctl time NAME: a city's or zone's local time, offset, daylight saving and sun times,
// resolved as a place the way the program resolves the user's list.

#include "Commands.h"

#include "CPlaceList.h"
#include "CTimeZoneDB.h"
#include "PlaceTime.h"
#include "Sun.h"
#include "ZoneTime.h"

#include "platform/Module.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Case-insensitive edit distance, for suggesting names.
std::size_t Distance(const std::string& a, const std::string& b)
{
    const std::string x = Lower(a);
    const std::string y = Lower(b);
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row[y.size()];
}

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
// its region or heading ("Portland, Oregon", "Portland, OR, USA"), a zone abbreviation or name.
std::vector<std::unique_ptr<CPlace>> FindPlaces(CTimeZoneDB& db, const std::string& name, int onlyCountry,
                                                std::vector<std::string>& allNames)
{
    std::vector<std::unique_ptr<CPlace>> places;
    for (unsigned c = 0; c < db.CountryCount(); ++c) {
        if (onlyCountry >= 0 && unsigned(onlyCountry) != c)
            continue;
        std::vector<std::pair<unsigned, std::string>> cities;
        db.BeginCities(c);
        std::string cityName;
        WORD region = NO_REGION;
        bool capital = false;
        for (unsigned k = 0; db.NextCity(cityName, region, capital); ++k) {
            RegionInfo info;
            db.GetRegion(region, info);
            allNames.push_back(cityName);
            if (cityName == name || (!info.name.empty() && (cityName + ", " + info.name == name || cityName + ", " + info.heading == name)))
                cities.emplace_back(k, cityName);
        }
        for (const auto& [ordinal, ignored] : cities) {
            auto place = std::make_unique<CCityPlace>();
            place->kind = CCityPlace::eDatabaseCity;
            place->countryIndex = WORD(c);
            place->cityRef = WORD(ordinal);
            if (CPlaceList::ResolveCityPlace(db, *place))
                places.push_back(std::move(place));
        }
    }
    if (onlyCountry >= 0)
        return places;
    for (unsigned z = 0; z < db.ZoneCount(); ++z) {
        const ZoneInfo* zone = db.GetZone(z);
        allNames.push_back(zone->name);
        allNames.push_back(zone->abbreviation);
        if (zone->abbreviation != name && zone->name != name)
            continue;
        auto place = std::make_unique<CZonePlace>();
        place->zoneIndex = WORD(z);
        if (CPlaceList::ResolveZonePlace(db, *place))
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
        std::printf("place: %s (%s)\n", AnsiToUtf8(zone.name).c_str(), AnsiToUtf8(zone.abbreviation).c_str());
        std::printf("local: %s\n", DateTime(local).c_str());
        std::printf("offset: %s\n", Device::ToUtf8(FormatUtcOffset(zone.utcOffset)).c_str());
        std::printf("dst: no\ndst-start: none\ndst-end: none\n");
        return;
    }
    const auto& city = static_cast<const CCityPlace&>(place);
    std::printf("place: %s\n", AnsiToUtf8(city.Heading()).c_str());
    std::printf("country: %s\n", AnsiToUtf8(city.countryName).c_str());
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
    if (const int status = CheckArguments(args, "time", { "--country", "--utc" }, 1); status >= 0)
        return status;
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
    const std::string countryName = Utf8ToAnsi(Option(args, "--country", {}, &hasCountry));
    if (hasCountry) {
        unsigned country = 0;
        if (!db.FindCountry(countryName, country)) {
            std::fprintf(stderr, "hvctl: no country named \"%s\"\n", countryName.c_str());
            return 1;
        }
        onlyCountry = int(country);
    }

    std::vector<std::string> allNames;
    // Names are compared with the database's 8-bit text.
    const std::string name = Utf8ToAnsi(args[0]);
    const auto places = FindPlaces(db, name, onlyCountry, allNames);
    if (places.empty()) {
        std::stable_sort(allNames.begin(), allNames.end(), [&](const std::string& a, const std::string& b) {
            return Distance(a, name) < Distance(b, name);
        });
        allNames.erase(std::unique(allNames.begin(), allNames.end()), allNames.end());
        std::fprintf(stderr, "hvctl: no city or zone named \"%s\". Closest:\n", args[0].c_str());
        for (std::size_t i = 0; i < std::min<std::size_t>(5, allNames.size()); ++i)
            std::fprintf(stderr, "  %s\n", AnsiToUtf8(allNames[i]).c_str());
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
