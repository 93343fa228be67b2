#pragma once
// The records the world database hands out: copies with their own strings.
// Names are 8-bit text in the device's ANSI code page: UTF-8, at most 255 bytes.

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

// Region index of a city that belongs to no region.
inline constexpr WORD NO_REGION = 0xFFFF;

struct CountryInfo {
    std::string name;
    std::string countryCode; // ISO 3166-1 alpha-2, e.g. "NZ"
    std::string phoneCode;   // e.g. "64", "1-876"
};

struct CityInfo {
    std::string name;
    WORD countryIndex { 0 };
    WORD regionIndex { NO_REGION };
    std::int16_t utcOffset { 0 }; // standard time, minutes east of UTC: [-720, 840]
    float latitude { 0 };         // decimal degrees, north positive
    float longitude { 0 };        // decimal degrees, east positive
    bool capital { false };
};

struct RegionInfo {
    WORD countryIndex { 0 };
    std::string name;    // listed after a city name, e.g. "Texas"
    std::string heading; // shown in a place's title, e.g. "TX, USA"
};

struct ZoneInfo {
    std::string abbreviation; // e.g. "CET"
    std::string name;         // e.g. "Central European Time"
    std::string region;       // e.g. "Europe"
    std::int16_t utcOffset { 0 };
};

// A daylight-saving rule: which cities it covers and its two yearly transitions. A rule
// with both texts empty keeps its cities on standard time all year: a city's exception,
// listed before the rule of its region.
struct DaylightRule {
    enum eKind : BYTE { eCity = 0, eRegions = 1, eCountry = 2 };

    BYTE kind { eCountry };            // any value other than 0 and 1 means the whole country
    std::string cityName;              // kind 0 only
    std::vector<WORD> regions;         // kind 1 only
    WORD countryIndex { 0 };
    std::string startText;             // into summer time, e.g. "LastSunMar 02:00"
    std::string endText;               // back to standard time, e.g. "LastSunOct 02:00"

    bool HasDaylight() const { return !startText.empty() || !endText.empty(); }
};
