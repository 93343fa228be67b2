#pragma once
// A small world written with CTimeZoneDBWriter, shared by the time-model suites.
//
// Countries (index: name)        cities in display order
//   0 Australia   regions 0 NSW, 1 Queensland   Brisbane (Qld), Canberra (NSW, capital), Sydney (NSW)
//   1 Empty Land                                (none)
//   2 Germany                                   Berlin (capital), Hamburg
//   3 United States  regions 2 Texas, 3 Oregon  Austin (TX), Portland (OR), Portland (no region),
//                                               Washington (capital)
// Rules: Germany for the country; Australia for NSW only; the United States for Texas and
// Oregon, and a city rule for "Portland" listed before them.
// Zones: CET; CST China; CST Central; the same Central CST again (a duplicate).

#include "CTimeZoneDBWriter.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

inline constexpr unsigned kAustralia = 0;
inline constexpr unsigned kEmptyLand = 1;
inline constexpr unsigned kGermany = 2;
inline constexpr unsigned kUnitedStates = 3;
inline constexpr WORD kNSW = 0;
inline constexpr WORD kQueensland = 1;
inline constexpr WORD kTexas = 2;
inline constexpr WORD kOregon = 3;

inline CTimeZoneDBWriter FixtureWorld()
{
    CTimeZoneDBWriter w;
    w.countries = { { "Australia", "AU", "61" }, { "Empty Land", "EL", "999" },
                    { "Germany", "DE", "49" }, { "United States", "US", "1" } };
    w.regions = { { kAustralia, "New South Wales", "New South Wales" }, { kAustralia, "Queensland", "Queensland" },
                  { kUnitedStates, "Texas", "TX, USA" }, { kUnitedStates, "Oregon", "OR, USA" } };
    w.cities = {
        { "Brisbane", kAustralia, kQueensland, 600, -27.47f, 153.03f, false },
        { "Canberra", kAustralia, kNSW, 600, -35.28f, 149.13f, true },
        { "Sydney", kAustralia, kNSW, 600, -33.87f, 151.21f, false },
        { "Berlin", kGermany, NO_REGION, 60, 52.52f, 13.41f, true },
        { "Hamburg", kGermany, NO_REGION, 60, 53.55f, 10.0f, false },
        { "Austin", kUnitedStates, kTexas, -360, 30.27f, -97.74f, false },
        { "Portland", kUnitedStates, kOregon, -480, 45.52f, -122.68f, false },
        { "Portland", kUnitedStates, NO_REGION, -300, 43.66f, -70.26f, false },
        { "Washington", kUnitedStates, NO_REGION, -300, 38.9f, -77.04f, true },
    };
    w.zones = { { "CET", "Central European Time", "Europe", 60 },
                { "CST", "China Standard Time", "Asia", 480 },
                { "CST", "Central Standard Time", "North America", -360 },
                { "CST", "Central Standard Time", "North America", -360 } };
    DaylightRule germany;
    germany.kind = DaylightRule::eCountry;
    germany.countryIndex = kGermany;
    germany.startText = "LastSunMar 02:00";
    germany.endText = "LastSunOct 02:00";
    DaylightRule nsw;
    nsw.kind = DaylightRule::eRegions;
    nsw.regions = { kNSW };
    nsw.countryIndex = kAustralia;
    nsw.startText = "FirstSunOct 02:00";
    nsw.endText = "FirstSunApr 02:00";
    DaylightRule portland;
    portland.kind = DaylightRule::eCity;
    portland.cityName = "Portland";
    portland.countryIndex = kUnitedStates;
    portland.startText = "FirstSunApr 02:00";
    portland.endText = "LastSunOct 01:00";
    DaylightRule us;
    us.kind = DaylightRule::eRegions;
    us.regions = { kTexas, kOregon };
    us.countryIndex = kUnitedStates;
    us.startText = "SecondSunMar 02:00";
    us.endText = "FirstSunNov 01:00";
    w.rules = { germany, nsw, portland, us };
    return w;
}

// The same world renumbered, as a data update may leave it: countries, regions and each
// country's cities in reverse order, and an extra country in front of all.
inline CTimeZoneDBWriter RenumberedFixtureWorld()
{
    const CTimeZoneDBWriter old = FixtureWorld();
    CTimeZoneDBWriter w;
    const auto country = [&](WORD c) { return WORD(old.countries.size() - c); }; // +1 for the new first
    const auto region = [&](WORD r) { return r == NO_REGION ? r : WORD(old.regions.size() - 1 - r); };
    w.countries.push_back({ "Atlantis", "AT", "0" });
    for (auto it = old.countries.rbegin(); it != old.countries.rend(); ++it)
        w.countries.push_back(*it);
    for (auto it = old.regions.rbegin(); it != old.regions.rend(); ++it)
        w.regions.push_back({ country(it->countryIndex), it->name, it->heading });
    for (auto it = old.cities.rbegin(); it != old.cities.rend(); ++it) {
        CityInfo city = *it;
        city.countryIndex = country(city.countryIndex);
        city.regionIndex = region(city.regionIndex);
        w.cities.push_back(city);
    }
    w.zones.assign(old.zones.rbegin(), old.zones.rend());
    for (DaylightRule rule : old.rules) {
        rule.countryIndex = country(rule.countryIndex);
        for (WORD& r : rule.regions)
            r = region(r);
        w.rules.push_back(rule);
    }
    return w;
}

// A temporary program folder holding the fixture world.
struct FixtureFolder : TempFolder {
    FixtureFolder() { Rewrite(FixtureWorld()); }
    void Rewrite(const CTimeZoneDBWriter& world) const { EXPECT_TRUE(world.WriteFiles(WidePath() + L"data/")); }
};
