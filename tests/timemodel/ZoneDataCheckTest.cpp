/*
 * Tests that CheckZoneData accepts a real fixture set and refuses empty, garbage, entry-less,
 * truncated and missing files. CheckZoneData takes the city, zone and rule file paths in that
 * order. The city and zone files are checked as a pair with no rule path, and the rule file alone
 * with empty paths before it. Passing three empty paths fails. Each damaged case gets a fresh
 * FixtureFolder in which only the row's file is rewritten.
 */
#include "ZoneDataCheck.h"

#include "CMemBuffer.h"
#include "support/FixtureDatabase.h"

#include <gtest/gtest.h>

namespace {

// Takes currPosition() bytes starting at dataPtr(), which is the length a build reports, so a row
// can hold a file's exact content.
std::string Bytes(const CMemBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.dataPtr()), buffer.currPosition());
}

TEST(ZoneDataCheck, ARealSetPassesAndEmptyOrDamagedFilesDoNot)
{
    FixtureFolder folder;
    const std::wstring cities = folder.WideData("TimezoneDB50_C.dat");
    const std::wstring zones = folder.WideData("TimezoneDB50_Z.dat");
    const std::wstring rules = folder.WideData("daylightRules50.dat");
    EXPECT_TRUE(CheckZoneData(cities, zones, {}));
    EXPECT_TRUE(CheckZoneData({}, {}, rules));
    EXPECT_FALSE(CheckZoneData({}, {}, {}));

    // Each file of a set in turn, damaged.
    CTimeZoneDBWriter noCities = FixtureWorld();
    // The countries stay and only the cities go, which gives the "countries without cities" file.
    noCities.cities.clear();
    // A writer with no entries still builds zone and rule files (asserted below), so those rows
    // test files that are well formed but empty.
    CTimeZoneDBWriter nothing;
    CMemBuffer citiesOnlyCountries, emptyZones, emptyRules, realRules;
    ASSERT_TRUE(noCities.BuildCityFile(citiesOnlyCountries));
    // The full rule file is cut to its first 8 bytes in the "cut in the first rule" row.
    ASSERT_TRUE(FixtureWorld().BuildRulesFile(realRules));
    ASSERT_TRUE(nothing.BuildZoneFile(emptyZones));
    ASSERT_TRUE(nothing.BuildRulesFile(emptyRules));
    const struct {
        const char* what;
        const char* file;
        std::string bytes;
    } rows[] = {
        { "empty city file", "TimezoneDB50_C.dat", "" },
        { "garbage city file", "TimezoneDB50_C.dat", "garbage" },
        { "countries without cities", "TimezoneDB50_C.dat", Bytes(citiesOnlyCountries) },
        { "empty zone file", "TimezoneDB50_Z.dat", "" },
        { "no zones", "TimezoneDB50_Z.dat", Bytes(emptyZones) },
        { "empty rule file", "daylightRules50.dat", "" },
        { "no rules", "daylightRules50.dat", Bytes(emptyRules) },
        { "cut in the first rule", "daylightRules50.dat", Bytes(realRules).substr(0, 8) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FixtureFolder fresh;
        fresh.WriteFile(std::string("data/") + row.file, row.bytes);
        // A rule file is checked alone in the third argument; a city or zone file is checked with
        // the other file of the pair from the same fresh folder.
        const bool isRules = std::string(row.file) == "daylightRules50.dat";
        EXPECT_FALSE(isRules ? CheckZoneData({}, {}, fresh.WideData(row.file))
                             : CheckZoneData(fresh.WideData("TimezoneDB50_C.dat"), fresh.WideData("TimezoneDB50_Z.dat"), {}));
    }
    // A path that does not exist fails in either the city or the zone position.
    EXPECT_FALSE(CheckZoneData(folder.WideData("missing.dat"), zones, {}));
    EXPECT_FALSE(CheckZoneData(cities, folder.WideData("missing.dat"), {}));
}

}
