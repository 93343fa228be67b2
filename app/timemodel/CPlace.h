#pragma once
// The user's places: a city (of the database, or one the user defined) or a named zone.
// A place keeps copies of everything the screens show, so drawing never touches the
// database; only its indexes (and a user city's own data) are stored.

#include "DatabaseRecords.h"

#include "CWeatherReport.h"

#include <cstdint>
#include <string>

class CPlace {
public:
    virtual ~CPlace() = default;
    virtual bool IsZone() const = 0;

    // False until the place has been resolved against a database, and again when no
    // database could be loaded to resolve it: its copied texts are then empty (a user
    // city keeps its own name, offset and position) and screens show it as not available.
    bool resolved { false };
    // New data no longer holds the place under its names: its indexes mean nothing, its
    // copies are what it last showed, and every later resolution looks for it by name.
    bool findByName { false };
};

class CZonePlace final : public CPlace {
public:
    bool IsZone() const override { return true; }

    WORD zoneIndex { 0 };
    std::string abbreviation;
    std::string name;   // the place's title
    std::string region;
    std::int16_t utcOffset { 0 };
};

class CCityPlace final : public CPlace {
public:
    enum eKind : BYTE { eUserCity = 0, eDatabaseCity = 1 };

    bool IsZone() const override { return false; }

    // "Sydney, New South Wales"; just the name when the region has no heading.
    std::string Heading() const;

    BYTE kind { eDatabaseCity };
    WORD countryIndex { 0 };
    // Database city: its ordinal in the country's list. User city: the chosen region or
    // NO_REGION.
    WORD cityRef { 0 };
    std::string cityName;
    std::string countryName;
    std::string countryCode;
    std::string phoneCode;
    std::string regionName;
    std::string regionHeading;
    std::int16_t utcOffset { 0 };  // standard time, minutes east of UTC
    float latitude { 0 };
    float longitude { 0 };
    bool capital { false };
    bool hasDaylight { false };
    std::uint64_t daylightStart { 0 }; // local standard time, file-time scale
    std::uint64_t daylightEnd { 0 };
    // The rule the period comes from, and the device's local month it was computed for:
    // the period is computed again when that month is over (CPlaceList::RenewDaylightPeriods).
    std::string daylightStartText;
    std::string daylightEndText;
    int daylightYear { 0 };
    int daylightMonth { 0 };
    CWeatherReport weather;
};
