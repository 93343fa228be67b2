#pragma once
// The small world the place readers resolve against: Germany (Berlin) and the United States
// (Austin in Texas, Washington), two zones, and the rules of Germany and Texas.

#include "CTimeZoneDBWriter.h"

#include "FuzzFolder.h"

inline void WriteSmallWorld(const FuzzFolder& folder)
{
    CTimeZoneDBWriter w;
    w.countries = { { "Germany", "DE", "49" }, { "United States", "US", "1" } };
    w.regions = { { 1, "Texas", "TX, USA" } };
    w.cities = { { "Berlin", 0, NO_REGION, 60, 52.52f, 13.41f, true },
                 { "Austin", 1, 0, -360, 30.27f, -97.74f, false },
                 { "Washington", 1, NO_REGION, -300, 38.9f, -77.04f, true } };
    w.zones = { { "CET", "Central European Time", "Europe", 60 }, { "CST", "Central Standard Time", "America", -360 } };
    DaylightRule germany;
    germany.countryIndex = 0;
    germany.startText = "LastSunMar 02:00";
    germany.endText = "LastSunOct 02:00";
    DaylightRule texas;
    texas.kind = DaylightRule::eRegions;
    texas.regions = { 0 };
    texas.countryIndex = 1;
    texas.startText = "SecondSunMar 02:00";
    texas.endText = "FirstSunNov 01:00";
    w.rules = { germany, texas };
    w.WriteFiles(Device::FromUtf8(folder.Path() + "data/"));
}
