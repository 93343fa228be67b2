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

// Formats as "YYYY-MM-DD HH:MM" with the seconds dropped, so 2026-07-01 09:05:42 prints as
// "2026-07-01 09:05".
std::string DateTime(const SYSTEMTIME& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return text;
}

// Converts the 64-bit FILETIME count through SYSTEMTIME, so the start and end of the daylight
// period print in the same form as the local time.
std::string InstantText(std::uint64_t instant)
{
    SYSTEMTIME t {};
    const FILETIME ft = UInt64ToFileTime(instant);
    FileTimeToSystemTime(&ft, &t);
    return DateTime(t);
}

// Prints one place as "key: value" lines. PlaceTimeAt fills the local time and reports whether
// daylight time applies. A zone always prints "dst: no" and no sun lines, while a city adds its
// country, its daylight period and its sun times.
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
    // The offset shown is the standard offset plus 60 in daylight time, so a city at 60 prints the
    // offset for 120 during its daylight period.
    std::printf("offset: %s\n", Device::ToUtf8(FormatUtcOffset(city.utcOffset + (inDaylight ? 60 : 0))).c_str());
    std::printf("dst: %s\n", inDaylight ? "yes" : "no");
    std::printf("dst-start: %s\n", city.hasDaylight ? InstantText(city.daylightStart).c_str() : "none");
    std::printf("dst-end: %s\n", city.hasDaylight ? InstantText(city.daylightEnd).c_str() : "none");
    const PlaceSunTexts sun = PlaceSunTimesAt(city, utc);
    // An empty sunrise or sunset text prints as "none".
    std::printf("sunrise: %s\n", sun.sunrise.empty() ? "none" : Device::ToUtf8(sun.sunrise).c_str());
    std::printf("sunset: %s\n", sun.sunset.empty() ? "none" : Device::ToUtf8(sun.sunset).c_str());
    std::printf("daylength: %s\n", Device::ToUtf8(sun.dayLength).c_str());
}

}

int RunTime(const Arguments& args)
{
    // NAME must come first; if there are no arguments or an option stands in its place, the
    // command exits with usage status 2.
    if (args.empty() || args[0].starts_with("--")) {
        std::fprintf(stderr, "usage: hvctl time NAME [--country NAME] [--utc 2026-07-01T12:30:00Z]\n");
        return 2;
    }
    // This runs before DeviceUtcNow below, so a --utc time fixes the instant for which the places
    // are printed.
    if (!ApplyUtcOption(args))
        return 2;

    CTimeZoneDB db;
    if (!db.Load()) {
        std::fprintf(stderr, "hvctl: no world database in %s\n", Device::ToUtf8(Device::ProgramFolder()).c_str());
        return 1;
    }
    // Stays -1 when --country is absent; an unknown country name ends the command with status 1.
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
    // allNames is filled during the search and feeds the closest-name suggestions when nothing
    // matches.
    const auto places = FindPlaces(db, args[0], onlyCountry, allNames);
    if (places.empty()) {
        ReportNoMatch("city or zone", args[0], ClosestNames(args[0], std::move(allNames)));
        return 1;
    }
    const std::uint64_t utc = DeviceUtcNow();
    // Every match is printed at the same UTC instant, with a blank line between places.
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i)
            std::printf("\n");
        PrintPlace(*places[i], utc);
    }
    return 0;
}
