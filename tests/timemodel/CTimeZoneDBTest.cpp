/*
 * These tests cover CTimeZoneDB, which loads the city, zone and daylight-rule data files from a
 * fixture or temporary folder and serves countries, cities, regions, zones and rules through index
 * lookups, name searches and a BeginCities/NextCity walk. Each test builds its own folder and
 * database object and calls Load before any reader. The expected values come from the fixture's
 * named indexes. The later tests write hand-built or truncated files and use ReadEverything to
 * drive every reader over them, expecting false or empty results instead of a crash or another
 * country's data.
 */
#include "CTimeZoneDB.h"

#include "support/FixtureDatabase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// One step of a NextCity walk; the defaulted equality lets a whole walk be compared against an
// expected vector in a single assertion.
struct ListedCity {
    std::string name;
    WORD region;
    bool capital;
    bool operator==(const ListedCity&) const = default;
};

// Starts a walk with BeginCities and calls NextCity until it returns false; the one city object is
// reused, and push_back stores a copy before the next call overwrites its fields.
std::vector<ListedCity> ListCities(CTimeZoneDB& db, unsigned country)
{
    std::vector<ListedCity> cities;
    db.BeginCities(country);
    ListedCity city;
    while (db.NextCity(city.name, city.region, city.capital))
        cities.push_back(city);
    return cities;
}

// Exercises every reader, for the bad-file tests: none may crash or leave the file.
void ReadEverything(CTimeZoneDB& db)
{
    // The bound is one past CountryCount, so every reader also gets an index that does not exist;
    // the inner loop likewise asks GetCity for one ordinal past the walked list.
    for (unsigned c = 0; c < db.CountryCount() + 1; ++c) {
        CountryInfo country;
        db.GetCountryInfo(c, country);
        db.GetCountryName(c);
        const auto cities = ListCities(db, c);
        for (unsigned k = 0; k <= cities.size(); ++k) {
            CityInfo city;
            db.GetCity(c, k, city);
        }
        unsigned ordinal = 0;
        db.FindCity("Sydney", c, NO_REGION, ordinal);
    }
    // The same one-past-the-end probe, for regions.
    for (unsigned r = 0; r < db.RegionCount() + 1; ++r) {
        RegionInfo region;
        db.GetRegion(r, region);
    }
    unsigned index = 0;
    db.FindCountry("Nowhere", index);
}

}

TEST(CTimeZoneDB, ReadsCountriesAndCities)
{
    FixtureFolder folder;
    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());
    ASSERT_EQ(db.CountryCount(), 4u);
    EXPECT_EQ(db.GetCountryName(kGermany), "Germany");
    // An out-of-range country index gives an empty name rather than failing.
    EXPECT_EQ(db.GetCountryName(99), "");

    unsigned country = 0;
    ASSERT_TRUE(db.FindCountry("United States", country));
    EXPECT_EQ(country, kUnitedStates);
    // FindCountry compares names case-sensitively.
    EXPECT_FALSE(db.FindCountry("united states", country));

    CountryInfo info;
    ASSERT_TRUE(db.GetCountryInfo(kAustralia, info));
    EXPECT_EQ(info.name, "Australia");
    EXPECT_EQ(info.countryCode, "AU");
    EXPECT_EQ(info.phoneCode, "61");

    // Cities come back in list order, with NO_REGION for cities outside any region, so the two
    // Portlands are told apart only by region.
    EXPECT_EQ(ListCities(db, kUnitedStates),
              (std::vector<ListedCity> { { "Austin", kTexas, false }, { "Portland", kOregon, false },
                                         { "Portland", NO_REGION, false }, { "Washington", NO_REGION, true } }));
    // An empty country's first record belongs to the next country: the list ends at once.
    EXPECT_TRUE(ListCities(db, kEmptyLand).empty());

    CityInfo city;
    // The second argument is an ordinal within the country's own list, so 1 is the second
    // Australian city.
    ASSERT_TRUE(db.GetCity(kAustralia, 1, city));
    EXPECT_EQ(city.name, "Canberra");
    EXPECT_EQ(city.countryIndex, kAustralia);
    EXPECT_EQ(city.regionIndex, kNSW);
    EXPECT_EQ(city.utcOffset, 600);
    EXPECT_FLOAT_EQ(city.latitude, -35.28f);
    EXPECT_FLOAT_EQ(city.longitude, 149.13f);
    EXPECT_TRUE(city.capital);
    ASSERT_TRUE(db.GetCity(kUnitedStates, 3, city));
    EXPECT_EQ(city.name, "Washington");
    // Past the end of a country's list: not another country's city.
    EXPECT_FALSE(db.GetCity(kGermany, 2, city));
    EXPECT_FALSE(db.GetCity(kEmptyLand, 0, city));
    // Index 4 equals CountryCount, one past the last country.
    EXPECT_FALSE(db.GetCity(4, 0, city));
}

TEST(CTimeZoneDB, FindCityMatchesNameAndRegion)
{
    FixtureFolder folder;
    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());
    struct Row {
        const char* name;
        unsigned country;
        WORD region;
        bool found;
        unsigned ordinal;
    };
    // The ordinals are positions in the country's walk, matching the order checked in the first
    // test: Oregon's Portland is 1 and the region-less Portland is 2. The region must match
    // exactly; NO_REGION is not a wildcard.
    const Row rows[] = {
        { "Portland", kUnitedStates, kOregon, true, 1 },
        { "Portland", kUnitedStates, NO_REGION, true, 2 },
        { "Portland", kUnitedStates, kTexas, false, 0 },
        { "Washington", kUnitedStates, NO_REGION, true, 3 },
        { "Austin", kUnitedStates, NO_REGION, false, 0 }, // has a region: NO_REGION does not match it
        { "Sydney", kAustralia, kNSW, true, 2 },
        { "Sydney", kGermany, NO_REGION, false, 0 },
        { "Hamburg", kGermany, NO_REGION, true, 1 },
        { "Hamburg", kEmptyLand, NO_REGION, false, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " in " + std::to_string(row.country));
        // Seeded with 99 so a found row must overwrite it; for rows that are not found, the value
        // is not checked.
        unsigned ordinal = 99;
        EXPECT_EQ(db.FindCity(row.name, row.country, row.region, ordinal), row.found);
        if (row.found) {
            EXPECT_EQ(ordinal, row.ordinal);
        }
    }
}

TEST(CTimeZoneDB, RegionsAndTheirLookups)
{
    FixtureFolder folder;
    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());
    ASSERT_EQ(db.RegionCount(), 4u);

    RegionInfo region;
    ASSERT_TRUE(db.GetRegion(kTexas, region));
    EXPECT_EQ(region.countryIndex, kUnitedStates);
    EXPECT_EQ(region.name, "Texas");
    EXPECT_EQ(region.heading, "TX, USA");

    RegionInfo untouched;
    // NO_REGION is accepted and returns true with an empty name, which the title loop below relies
    // on to print a city alone; an index equal to RegionCount is rejected.
    EXPECT_TRUE(db.GetRegion(NO_REGION, untouched));
    EXPECT_TRUE(untouched.name.empty());
    EXPECT_FALSE(db.GetRegion(db.RegionCount(), untouched));

    WORD index = 0;
    ASSERT_TRUE(db.FindRegion("Oregon", kUnitedStates, index));
    EXPECT_EQ(index, kOregon);
    // FindRegion also requires the region to belong to the given country.
    EXPECT_FALSE(db.FindRegion("Oregon", kAustralia, index));

    // Region lookups inside a city walk do not disturb it.
    db.BeginCities(kUnitedStates);
    std::vector<std::string> titles;
    std::string name;
    WORD regionIndex = 0;
    bool capital = false;
    // GetRegion runs between NextCity calls, and the expected titles show that the walk still
    // continues in order.
    while (db.NextCity(name, regionIndex, capital)) {
        RegionInfo info;
        ASSERT_TRUE(db.GetRegion(regionIndex, info));
        titles.push_back(info.name.empty() ? name : name + ", " + info.name);
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "Austin, Texas", "Portland, Oregon", "Portland", "Washington" }));
}

TEST(CTimeZoneDB, ZonesAndRules)
{
    FixtureFolder folder;
    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());
    ASSERT_EQ(db.ZoneCount(), 4u);
    ASSERT_NE(db.GetZone(0), nullptr);
    EXPECT_EQ(db.GetZone(0)->name, "Central European Time");
    EXPECT_EQ(db.GetZone(2)->utcOffset, -360);
    EXPECT_EQ(db.GetZone(4), nullptr);

    unsigned zone = 99;
    // The abbreviation alone is ambiguous, since CST names several zones, so the full name picks
    // one; a name that matches no zone fails even though the abbreviation exists.
    ASSERT_TRUE(db.FindZone("CST", "China Standard Time", zone));
    EXPECT_EQ(zone, 1u);
    ASSERT_TRUE(db.FindZone("CST", "Central Standard Time", zone));
    EXPECT_EQ(zone, 2u); // both equal: the lower index
    EXPECT_FALSE(db.FindZone("CST", "Cuba Standard Time", zone));

    struct Row {
        unsigned country;
        WORD region;
        const char* city;
        const char* start; // null: no rule
    };
    const Row rows[] = {
        { kGermany, NO_REGION, "Hamburg", "LastSunMar 02:00" },
        { kAustralia, kNSW, "Sydney", "FirstSunOct 02:00" },
        { kAustralia, kQueensland, "Brisbane", nullptr },
        { kUnitedStates, kTexas, "Austin", "SecondSunMar 02:00" },
        { kUnitedStates, kOregon, "Portland", "FirstSunApr 02:00" },   // the city rule comes first
        { kUnitedStates, NO_REGION, "Portland", "FirstSunApr 02:00" }, // a user city of that name too
        { kUnitedStates, NO_REGION, "Washington", nullptr },
        { kUnitedStates, NO_REGION, "portland", nullptr },              // byte for byte
        { kEmptyLand, NO_REGION, "Anything", nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.city);
        std::string start;
        std::string end;
        // FindDaylightRule must return true exactly when the row names a start text; only the
        // start is compared, and end is filled but not checked.
        ASSERT_EQ(db.FindDaylightRule(row.country, row.region, row.city, start, end), row.start != nullptr);
        if (row.start) {
            EXPECT_EQ(start, row.start);
        }
    }
}

TEST(CTimeZoneDB, LoadingTwiceGivesTheSameDatabase)
{
    FixtureFolder folder;
    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());
    db.BeginCities(kGermany); // an open walk is dropped by the reload
    ASSERT_TRUE(db.Load());
    EXPECT_EQ(db.CountryCount(), 4u);
    EXPECT_EQ(db.RegionCount(), 4u);
    EXPECT_EQ(db.ZoneCount(), 4u);
    // The counts after the second Load equal those after one, so reloading replaces the lists
    // instead of appending to them.
    EXPECT_EQ(db.Rules().size(), 4u);
    EXPECT_EQ(ListCities(db, kGermany).size(), 2u);
}

TEST(CTimeZoneDB, MissingZoneAndRulesFilesLeaveThoseListsEmpty)
{
    FixtureFolder folder;
    // Only the city file is needed: without the zone and rule files Load still succeeds, zones and
    // rules stay empty, and cities still load.
    std::filesystem::remove(folder.Data("TimezoneDB50_Z.dat"));
    std::filesystem::remove(folder.Data("daylightRules50.dat"));
    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());
    EXPECT_EQ(db.ZoneCount(), 0u);
    std::string start;
    std::string end;
    EXPECT_FALSE(db.FindDaylightRule(kGermany, NO_REGION, "Berlin", start, end));
    EXPECT_EQ(ListCities(db, kGermany).size(), 2u);
}

TEST(CTimeZoneDB, LongBlobIsSkippedWhole)
{
    TempFolder folder;
    // One country, one city whose blob carries two extra bytes after its ten.
    CMemBuffer file;
    // 14 bytes of tables written below: the ushort country count, two uint offsets and two ushorts
    // (2 + 4 + 4 + 2 + 2), so the country record starts right after them.
    const DWORD tables = 2 + 10 + 2;
    file.write_ushort(1);
    file.write_uint(tables);      // country record
    // The country record is a 6-byte name, a length byte and a 2-byte blob, 9 bytes, so the city
    // list starts at tables + 9.
    file.write_uint(tables + 9);  // first city
    file.write_ushort(0);
    file.write_ushort(0);         // no regions
    file.write_string("Nauru");   // 6 bytes
    CMemBuffer countryBlob;       // empty code and phone
    countryBlob.write_string("");
    countryBlob.write_string("");
    // Both blobs pass through XOR over their own written length before their bytes are copied into
    // the file.
    countryBlob.XOR(2);
    file.write_uchar(2);
    file.write_data(countryBlob.dataPtr(), 2);
    CMemBuffer blob;
    blob.write_short(720);
    blob.write_float(-0.55f);
    blob.write_float(166.92f);
    blob.write_data("??", 2);
    blob.XOR(12);
    file.write_ushort(0);
    file.write_ushort(NO_REGION);
    // The length byte declares all 12 blob bytes; the reader must skip the whole blob to land on
    // the following byte and the name, as the expected "Yaren", capital and longitude show.
    file.write_uchar(12);
    file.write_data(blob.dataPtr(), 12);
    file.write_uchar(1);
    file.write_string("Yaren");
    // currPosition is the count of bytes written, so only the written part of the buffer goes to
    // disk.
    const std::string bytes(reinterpret_cast<const char*>(file.dataPtr()), file.currPosition());
    folder.WriteFile("data/TimezoneDB50_C.dat", bytes);

    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());
    CityInfo city;
    ASSERT_TRUE(db.GetCity(0, 0, city));
    EXPECT_EQ(city.name, "Yaren");
    EXPECT_EQ(city.utcOffset, 720);
    EXPECT_FLOAT_EQ(city.longitude, 166.92f);
    EXPECT_TRUE(city.capital);
    CountryInfo country;
    ASSERT_TRUE(db.GetCountryInfo(0, country));
    EXPECT_EQ(country.name, "Nauru");
    EXPECT_EQ(country.countryCode, "");
}

TEST(CTimeZoneDB, BadCityFilesFailCleanly)
{
    struct Row {
        const char* what;
        std::string bytes;
        bool loads;
    };
    // The first five rows end inside the fixed tables at the head of the file, so Load fails; the
    // last two have complete tables whose offsets or lengths point past the end, so Load succeeds
    // and the damage shows only when reading.
    const Row rows[] = {
        { "empty file", "", false },
        { "one byte", std::string("\x01", 1), false },
        { "shorter than its country table", std::string("\x05\x00\x01\x02\x03", 5), false },
        { "region count missing", std::string("\x00\x00", 2), false },
        { "region table cut", std::string("\x00\x00\x03\x00\x10\x00\x00\x00", 8), false },
        // One country whose record and cities lie far past the end.
        { "offsets past the end", std::string("\x01\x00\xFF\xFF\x00\x00\xFF\xFF\x00\x00\x00\x00\x00\x00", 14), true },
        // One country at offset 14 whose name claims 200 bytes; its city list starts there too.
        { "length byte past the end", std::string("\x01\x00\x0E\x00\x00\x00\x0E\x00\x00\x00\x00\x00\x00\x00\xC8" "ab", 17), true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        folder.WriteFile("data/TimezoneDB50_C.dat", row.bytes);
        CTimeZoneDB db;
        EXPECT_EQ(db.Load(), row.loads);
        ReadEverything(db);
        // A file that loads but is broken yields nothing for country 0, and a failed load leaves
        // no countries behind.
        if (row.loads) {
            EXPECT_EQ(db.GetCountryName(0), "");
            CityInfo city;
            EXPECT_FALSE(db.GetCity(0, 0, city));
            EXPECT_TRUE(ListCities(db, 0).empty());
        } else {
            EXPECT_EQ(db.CountryCount(), 0u);
        }
    }

    // A folder with no data file at all.
    TempFolder none;
    CTimeZoneDB db;
    EXPECT_FALSE(db.Load()); // no city file at all
}

TEST(CTimeZoneDB, EveryTruncationOfTheFilesIsSafe)
{
    FixtureFolder folder;
    const std::string city = folder.ReadFile("data/TimezoneDB50_C.dat");
    const std::string zones = folder.ReadFile("data/TimezoneDB50_Z.dat");
    const std::string rules = folder.ReadFile("data/daylightRules50.dat");
    // Tries every proper prefix of the city file. Load's result is ignored because short prefixes
    // fail and longer ones may pass; the check is that reading afterwards does not crash.
    for (std::size_t length = 0; length < city.size(); ++length) {
        folder.WriteFile("data/TimezoneDB50_C.dat", city.substr(0, length));
        CTimeZoneDB db;
        db.Load();
        ReadEverything(db);
    }
    folder.WriteFile("data/TimezoneDB50_C.dat", city);
    // The city file is restored, and the zone and rule files are cut together up to the longer
    // one's size, so every prefix of each is tried; substr past a file's size yields the whole
    // file.
    for (std::size_t length = 0; length < std::max(zones.size(), rules.size()); ++length) {
        folder.WriteFile("data/TimezoneDB50_Z.dat", zones.substr(0, length));
        folder.WriteFile("data/daylightRules50.dat", rules.substr(0, length));
        CTimeZoneDB db;
        ASSERT_TRUE(db.Load());
        // While the zone file is cut, fewer than four zones may load; once length reaches its full
        // size (only possible when the rule file is longer), the bound becomes 5 and all four are
        // allowed.
        EXPECT_LT(db.ZoneCount(), 4u + (length >= zones.size()));
        EXPECT_LE(db.Rules().size(), 4u);
    }
}

TEST(CTimeZoneDB, HugeCountsStopAtTheEndOfTheFile)
{
    FixtureFolder folder;
    // A zone file that claims four billion zones but holds one.
    CMemBuffer zones;
    // The count claims 0xFFFFFFFF zones but only one follows; the expected ZoneCount of 1 shows
    // that reading stops at the end of the data and keeps the one complete zone.
    zones.write_uint(0xFFFFFFFFu);
    zones.write_string("UTC");
    zones.write_string("Coordinated Universal Time");
    zones.write_string("World");
    zones.write_short(0);
    zones.XOR(zones.currPosition());
    ASSERT_TRUE(zones.save_buffer(folder.WideData("TimezoneDB50_Z.dat").c_str(), int(zones.currPosition())));
    // A region rule that claims four billion regions.
    CMemBuffer rules;
    rules.write_uint(1);
    // A single eRegions rule whose region count far exceeds the data; the expected empty Rules()
    // shows that the incomplete rule is dropped entirely.
    rules.write_uchar(DaylightRule::eRegions);
    rules.write_uint(0xFFFFFFFFu);
    rules.write_ushort(0);
    rules.XOR(rules.currPosition());
    ASSERT_TRUE(rules.save_buffer(folder.WideData("daylightRules50.dat").c_str(), int(rules.currPosition())));

    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());
    EXPECT_EQ(db.ZoneCount(), 1u);
    EXPECT_EQ(db.GetZone(0)->abbreviation, "UTC");
    EXPECT_TRUE(db.Rules().empty());
}
