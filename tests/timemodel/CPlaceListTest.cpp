/*
 * Tests CPlaceList, the ordered list of zones and cities a user keeps. The tests cover the
 * selection through adding, removing and filtered stepping, saving to data/localDB.dat when a list
 * is destroyed and reading the file back when a list is made, and resolving places against the
 * time-zone data by index or by name. They also cover daylight periods, damaged files and files
 * from earlier builds, and the lock shared with a resolving thread. Each test makes a
 * FixtureFolder, so the list file and the data start fresh. The helpers build places by kind and
 * read back kinds and titles.
 */
#include "CPlaceList.h"

#include "CMemBuffer.h"
#include "CTimeZoneDB.h"
#include "UserCity.h"
#include "support/FixtureDatabase.h"
#include "support/TempFolder.h"

#include "platform/Clock.h"
#include "platform/Module.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

std::unique_ptr<CCityPlace> DatabaseCity(unsigned country, unsigned ordinal)
{
    auto city = std::make_unique<CCityPlace>();
    // The kind is set explicitly here, unlike in PageHarness::City.
    city->kind = CCityPlace::eDatabaseCity;
    city->countryIndex = WORD(country);
    city->cityRef = WORD(ordinal);
    return city;
}

std::unique_ptr<CZonePlace> Zone(unsigned index)
{
    auto zone = std::make_unique<CZonePlace>();
    zone->zoneIndex = WORD(index);
    return zone;
}

// For a user city, cityRef holds the region index and offset is in minutes.
std::unique_ptr<CCityPlace> UserCity(unsigned country, WORD region, const char* name, int offset, float lat, float lon)
{
    auto city = std::make_unique<CCityPlace>();
    city->kind = CCityPlace::eUserCity;
    city->countryIndex = WORD(country);
    city->cityRef = region;
    city->cityName = name;
    city->utcOffset = std::int16_t(offset);
    city->latitude = lat;
    city->longitude = lon;
    return city;
}

// "Z" for a zone, "C" for a city, one letter per place, in list order.
std::string Kinds(CPlaceList& list)
{
    std::string kinds;
    for (int i = 0; i < list.Count(); ++i)
        kinds += list.GetPlace(i)->IsZone() ? 'Z' : 'C';
    return kinds;
}

// The titles of the list's places, in order.
std::vector<std::string> Titles(CPlaceList& list)
{
    std::vector<std::string> titles;
    for (int i = 0; i < list.Count(); ++i) {
        const CPlace* place = list.GetPlace(i);
        // The casts rely on IsZone telling the two kinds apart.
        titles.push_back(place->IsZone() ? static_cast<const CZonePlace*>(place)->name
                                         : static_cast<const CCityPlace*>(place)->Heading());
    }
    return titles;
}

// A list of `kinds` (as in Kinds) with `selected` selected, places resolved in the fixture.
void Fill(CPlaceList& list, const std::string& kinds, int selected)
{
    CTimeZoneDB db;
    // Inside a void helper, a failed assertion returns only from Fill, and the test goes on with
    // an empty list.
    ASSERT_TRUE(db.Load());
    for (char kind : kinds) {
        if (kind == 'Z') {
            // Every zone is zone 0 and every city is the first German one; only the kinds matter
            // to the tests that use this.
            auto zone = Zone(0);
            CPlaceList::ResolveZonePlace(db, *zone);
            list.AddPlace(std::move(zone));
        } else {
            auto city = DatabaseCity(kGermany, 0);
            CPlaceList::ResolveCityPlace(db, *city);
            list.AddPlace(std::move(city));
        }
    }
    list.Select(selected);
}

}

TEST(CPlaceList, AddInsertsAfterTheSelectedPlace)
{
    FixtureFolder folder;
    CPlaceList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetSelected(), 0);
    // A null place is refused and nothing is added.
    EXPECT_FALSE(list.AddPlace(nullptr));

    ASSERT_TRUE(list.AddPlace(Zone(0)));
    EXPECT_EQ(list.GetSelected(), 0);
    // Each city goes in after the selected place and becomes selected, giving ZCCCC with 4
    // selected.
    for (int i = 0; i < 4; ++i)
        list.AddPlace(DatabaseCity(kGermany, 0));
    list.Select(2);
    // With 2 selected, the new zone goes in at 3 and becomes selected: ZCC Z CC.
    list.AddPlace(Zone(1));
    EXPECT_EQ(list.GetSelected(), 3);
    EXPECT_EQ(Kinds(list), "ZCCZCC");

    list.Select(17); // outside: no change
    EXPECT_EQ(list.GetSelected(), 3);
    // Indexes outside 0..Count()-1 give null.
    EXPECT_EQ(list.GetPlace(-1), nullptr);
    EXPECT_EQ(list.GetPlace(6), nullptr);
}

TEST(CPlaceList, RemoveSelected)
{
    struct Row {
        const char* kinds;
        int selected;
        const char* after;
        int selectedAfter;
    };
    // RemoveSelected is expected to return false when it removed a place and true only on an empty
    // list.
    const Row rows[] = {
        { "ZCC", 0, "CC", 0 },
        { "ZCC", 1, "ZC", 1 },
        { "ZCC", 2, "ZC", 1 }, // the last: the new last is selected
        { "C", 0, "", -1 },    // the only one
    };
    FixtureFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kinds) + " at " + std::to_string(row.selected));
        std::filesystem::remove(folder.Data("localDB.dat")); // each row starts from no list
        CPlaceList list;
        Fill(list, row.kinds, row.selected);
        EXPECT_FALSE(list.RemoveSelected());
        EXPECT_EQ(Kinds(list), row.after);
        // After the last place is removed, the selection is -1, whereas a list that was made empty
        // reports 0.
        EXPECT_EQ(list.GetSelected(), row.selectedAfter);
    }
    std::filesystem::remove(folder.Data("localDB.dat"));
    CPlaceList empty;
    EXPECT_TRUE(empty.RemoveSelected());
}

TEST(CPlaceList, SelectNextAndPreviousWrapAndFilter)
{
    struct Row {
        const char* kinds;
        int selected;
        bool next;
        CPlaceList::eFilter filter;
        int expected;
    };
    const Row rows[] = {
        { "CCC", 2, true, CPlaceList::eAny, 0 },
        { "CCC", 0, false, CPlaceList::eAny, 2 },
        { "CCC", 1, true, CPlaceList::eZones, 0 },  // no zone at all: ends at 0
        { "CCC", 1, false, CPlaceList::eZones, 2 }, // ... and at the last place backward
        { "CZC", 0, true, CPlaceList::eCities, 2 }, // skips the zone
        { "CZC", 2, true, CPlaceList::eCities, 0 },
        { "CZC", 2, false, CPlaceList::eCities, 0 },
        { "ZCZ", 1, true, CPlaceList::eZones, 2 },
        { "ZCZ", 2, true, CPlaceList::eZones, 0 },  // wraps to the first zone
        { "ZCZ", 0, false, CPlaceList::eZones, 2 },
        { "CZZ", 0, false, CPlaceList::eCities, 0 }, // wraps backward onto itself
    };
    FixtureFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kinds) + " from " + std::to_string(row.selected) + (row.next ? " next" : " previous"));
        std::filesystem::remove(folder.Data("localDB.dat"));
        CPlaceList list;
        Fill(list, row.kinds, row.selected);
        // The conditional is used as a statement to pick the direction.
        row.next ? list.SelectNext(row.filter) : list.SelectPrevious(row.filter);
        EXPECT_EQ(list.GetSelected(), row.expected);
    }
}

TEST(CPlaceList, SaveAndLoadRoundTrip)
{
    FixtureFolder folder;
    {
        CPlaceList list;
        list.AddPlace(Zone(1));
        // 600 minutes is UTC+10.
        auto user = UserCity(kAustralia, kNSW, "Wollongong", 600, -34.42f, 150.89f);
        user->weather.time = 1781000000;
        user->weather.temperature = -3;
        user->weather.days[6].valid = true;
        user->weather.days[6].high = 31;
        list.AddPlace(std::move(user));
        auto sydney = DatabaseCity(kAustralia, 2);
        sydney->weather.humidity = 64;
        list.AddPlace(std::move(sydney));
        list.Select(1);
    } // saved here

    CPlaceList list;
    // The new list reads the file that the destroyed list wrote.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetSelected(), 1);
    EXPECT_EQ(Titles(list), (std::vector<std::string> { "China Standard Time", "Wollongong, New South Wales",
                                                         "Sydney, New South Wales" }));
    const auto* user = static_cast<const CCityPlace*>(list.GetPlace(1));
    EXPECT_EQ(user->kind, CCityPlace::eUserCity);
    // The country name, phone code and daylight flag were never set on the place; they come from
    // resolving it against the data on load.
    EXPECT_EQ(user->utcOffset, 600);
    EXPECT_EQ(user->latitude, -34.42f);
    EXPECT_EQ(user->longitude, 150.89f);
    EXPECT_EQ(user->countryName, "Australia");
    EXPECT_EQ(user->phoneCode, "61");
    EXPECT_TRUE(user->hasDaylight); // the NSW region rule
    EXPECT_EQ(user->weather.time, 1781000000);
    EXPECT_EQ(user->weather.temperature, -3);
    EXPECT_TRUE(user->weather.days[6].valid);
    EXPECT_EQ(user->weather.days[6].high, 31);
    const auto* sydney = static_cast<const CCityPlace*>(list.GetPlace(2));
    EXPECT_EQ(sydney->weather.humidity, 64);
    EXPECT_EQ(sydney->utcOffset, 600);
    // The zone's offset is filled in from the data as well: 480 minutes.
    EXPECT_EQ(static_cast<const CZonePlace*>(list.GetPlace(0))->utcOffset, 480);
}

TEST(CPlaceList, ResolvingByNameFollowsRenumberedData)
{
    FixtureFolder folder;
    {
        CPlaceList list;
        list.AddPlace(DatabaseCity(kUnitedStates, 2));                          // Portland, no region
        list.AddPlace(DatabaseCity(kUnitedStates, 1));                          // Portland, Oregon
        list.AddPlace(Zone(2));                                                 // Central Standard Time
        list.AddPlace(UserCity(kUnitedStates, kTexas, "Marfa", -360, 30.3f, -104.0f));
        list.AddPlace(DatabaseCity(kGermany, 1));                               // Hamburg
        list.Select(3);
        // Resolving fills in the names that the renumbered data is later matched by.
        list.ResolveAll();
        const std::vector<std::string> before = Titles(list);
        ASSERT_EQ(before[4], "Hamburg");

        CTimeZoneDBWriter renumbered = RenumberedFixtureWorld();
        // Hamburg leaves the data; the rest only moves.
        std::erase_if(renumbered.cities, [](const CityInfo& c) { return c.name == "Hamburg"; });
        folder.Rewrite(renumbered);
        // Each place is looked up by its stored names, not by its old indexes.
        list.ResolveAllByName();

        // Hamburg stays as it was shown, waiting for data that holds it.
        EXPECT_EQ(Titles(list), before);
        // A place that is not found is marked to be found by name, and it keeps its old titles and
        // values.
        EXPECT_FALSE(list.GetPlace(4)->resolved);
        EXPECT_TRUE(list.GetPlace(4)->findByName);
        const auto* portland = static_cast<const CCityPlace*>(list.GetPlace(1));
        // The found places take the indexes of the new data.
        EXPECT_EQ(portland->countryIndex, 1u); // United States moved from 3 to 1
        EXPECT_EQ(portland->cityRef, 2u);      // its list is reversed
        EXPECT_EQ(portland->utcOffset, -480);
        const auto* marfa = static_cast<const CCityPlace*>(list.GetPlace(3));
        EXPECT_EQ(marfa->cityRef, 1u);         // Texas is region 1 now
        EXPECT_EQ(marfa->regionHeading, "TX, USA");
        EXPECT_TRUE(marfa->hasDaylight);
        // When two zones match equally, the lower index is taken.
        EXPECT_EQ(static_cast<const CZonePlace*>(list.GetPlace(2))->zoneIndex, 0u); // lower of the two equal
        EXPECT_EQ(list.GetSelected(), 3);

        // A country renamed: its cities, the user's too, keep their old data and wait.
        CTimeZoneDBWriter noUs = renumbered;
        noUs.countries[1].name = "Renamed States";
        folder.Rewrite(noUs);
        list.ResolveAllByName();
        EXPECT_EQ(Titles(list), before);
        EXPECT_EQ(static_cast<const CCityPlace*>(list.GetPlace(3))->countryName, "United States");
        EXPECT_TRUE(list.GetPlace(3)->findByName);
    }
    // Saved with their names, the waiting places are found again by them at the next start.
    folder.Rewrite(FixtureWorld());
    CPlaceList list;
    ASSERT_EQ(list.Count(), 5);
    for (int i = 0; i < list.Count(); ++i) {
        // Every place is found again by its saved names, including Hamburg and the user's city.
        EXPECT_TRUE(list.GetPlace(i)->resolved) << i;
        EXPECT_FALSE(list.GetPlace(i)->findByName) << i;
    }
    const auto* hamburg = static_cast<const CCityPlace*>(list.GetPlace(4));
    EXPECT_EQ(hamburg->cityName, "Hamburg");
    EXPECT_EQ(hamburg->countryIndex, kGermany);
    EXPECT_EQ(static_cast<const CCityPlace*>(list.GetPlace(3))->countryIndex, kUnitedStates);
}

TEST(CPlaceList, ACountryGainingOrLosingRegionsLosesNoPlace)
{
    FixtureFolder folder;
    CPlaceList list;
    list.AddPlace(DatabaseCity(kGermany, 1));      // Hamburg, no region
    list.AddPlace(DatabaseCity(kUnitedStates, 0)); // Austin, Texas
    list.AddPlace(DatabaseCity(kUnitedStates, 1)); // Portland, Oregon
    list.AddPlace(UserCity(kUnitedStates, kTexas, "Marfa", -360, 30.3f, -104.0f));
    list.AddPlace(Zone(0));
    list.ResolveAll();

    // Germany gains regions, the United States loses its own; CET is renamed.
    CTimeZoneDBWriter world = FixtureWorld();
    // Region-based rules of the United States become country rules, so its cities still get
    // daylight.
    std::erase_if(world.regions, [](const RegionInfo& region) { return region.countryIndex == kUnitedStates; });
    for (DaylightRule& rule : world.rules) {
        if (rule.kind == DaylightRule::eRegions && rule.countryIndex == kUnitedStates)
            rule.kind = DaylightRule::eCountry;
    }
    world.regions.push_back({ WORD(kGermany), "Hamburg", "Hamburg" });
    // The Hamburg region is the one just appended, so its index is the last.
    const WORD hamburgRegion = WORD(world.regions.size() - 1);
    for (CityInfo& city : world.cities) {
        if (city.name == "Hamburg")
            city.regionIndex = hamburgRegion;
        if (city.countryIndex == kUnitedStates)
            city.regionIndex = NO_REGION;
    }
    world.zones[0].name = "Central European Standard Time";
    folder.Rewrite(world);
    list.ResolveAllByName();

    ASSERT_EQ(list.Count(), 5);
    const auto city = [&](int i) { return static_cast<const CCityPlace*>(list.GetPlace(i)); };
    EXPECT_TRUE(city(0)->resolved);
    EXPECT_EQ(city(0)->regionName, "Hamburg");
    // Austin is found by name alone because the country has only one of them.
    EXPECT_TRUE(city(1)->resolved); // the one Austin of the country
    EXPECT_EQ(city(1)->regionName, "");
    // Two Portlands without a region now: which is the user's cannot be told, so it waits.
    EXPECT_FALSE(city(2)->resolved);
    EXPECT_EQ(city(2)->Heading(), "Portland, OR, USA");
    EXPECT_EQ(city(2)->utcOffset, -480);
    EXPECT_TRUE(city(3)->resolved); // the user's city stays, its region gone
    // The user city's region reference becomes NO_REGION now that its region is gone.
    EXPECT_EQ(city(3)->cityRef, NO_REGION);
    EXPECT_TRUE(city(3)->hasDaylight); // from the country's rule now
    const auto* zone = static_cast<const CZonePlace*>(list.GetPlace(4));
    // The zone is found even though its name changed.
    EXPECT_TRUE(zone->resolved); // its abbreviation alone is unique
    EXPECT_EQ(zone->name, "Central European Standard Time");
}

TEST(CPlaceList, UserCitiesTakeTheRuleOfTheirRegion)
{
    FixtureFolder folder;
    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());
    auto inNsw = UserCity(kAustralia, kNSW, "Wollongong", 600, -34.4f, 150.9f);
    auto inQueensland = UserCity(kAustralia, kQueensland, "Cairns", 600, -16.9f, 145.8f);
    ASSERT_TRUE(CPlaceList::ResolveCityPlace(db, *inNsw));
    ASSERT_TRUE(CPlaceList::ResolveCityPlace(db, *inQueensland));
    // The region's rule text is copied to the user city.
    EXPECT_EQ(inNsw->daylightStartText, "FirstSunOct 02:00");
    EXPECT_TRUE(inNsw->hasDaylight);
    EXPECT_FALSE(inQueensland->hasDaylight);
}

TEST(CPlaceList, DaylightPeriodsRollOverWhileRunning)
{
    FixtureFolder folder;
    const auto at = [](WORD year, WORD month, WORD day, WORD hour) {
        // The braces fill SYSTEMTIME in field order: year, month, day of week (0 here), day, hour,
        // then minute, second and milliseconds.
        DeviceClock::SetFixed(SYSTEMTIME { year, month, 0, day, hour, 0, 0, 0 });
    };
    DeviceClock::SetLocalBias(0);
    at(2026, 12, 31, 23);
    CPlaceList list;
    list.AddPlace(DatabaseCity(kGermany, 0));   // Berlin: a northern summer
    list.AddPlace(DatabaseCity(kAustralia, 2)); // Sydney: a southern one
    list.AddPlace(Zone(0));
    list.ResolveAll();
    const auto city = [&](int i) { return static_cast<const CCityPlace*>(list.GetPlace(i)); };
    const std::uint64_t berlin2026 = city(0)->daylightStart;
    // A second renewal within the same month changes nothing and reports false.
    EXPECT_FALSE(list.RenewDaylightPeriods()); // the same month: nothing to do

    at(2027, 1, 1, 0);
    // Crossing into a new year moves Berlin's period to that year.
    EXPECT_TRUE(list.RenewDaylightPeriods());
    EXPECT_GT(city(0)->daylightStart, berlin2026);
    EXPECT_EQ(city(0)->daylightYear, 2027);
    SYSTEMTIME start {};
    FILETIME ft = UInt64ToFileTime(city(1)->daylightEnd);
    FileTimeToSystemTime(&ft, &start);
    // The value is year times 100 plus month, so April of a given year reads as that year's number
    // followed by 04.
    EXPECT_EQ(start.wYear * 100 + start.wMonth, 202704); // Sydney's summer ends in April

    // Sydney's summer is over in May: the next one runs to April 2028.
    at(2027, 5, 1, 0);
    // With Sydney's period over by May, the next one is computed.
    EXPECT_TRUE(list.RenewDaylightPeriods());
    ft = UInt64ToFileTime(city(1)->daylightEnd);
    FileTimeToSystemTime(&ft, &start);
    EXPECT_EQ(start.wYear * 100 + start.wMonth, 202804);
    // An immediate second call finds nothing to renew.
    EXPECT_FALSE(list.RenewDaylightPeriods());
    DeviceClock::UseRealClock();
    DeviceClock::ClearLocalBias();
}

TEST(CPlaceList, WithoutDatabaseEveryPlaceIsKeptUntilItResolves)
{
    FixtureFolder folder;
    {
        CPlaceList list;
        list.AddPlace(DatabaseCity(kGermany, 0));
        list.AddPlace(Zone(0));
        list.AddPlace(UserCity(kGermany, NO_REGION, "Potsdam", 60, 52.4f, 13.06f));
        list.AddPlace(DatabaseCity(kGermany, 7)); // no such city: dropped while the data is there
        EXPECT_EQ(list.Count(), 4);
    }
    // The bytes are kept so the same data file can be put back later.
    const std::string cityFile = folder.ReadFile("data/TimezoneDB50_C.dat");
    std::filesystem::remove(folder.Data("TimezoneDB50_C.dat"));
    {
        CPlaceList list;
        // Without the data, all four places load unresolved, including the city that does not
        // exist.
        ASSERT_EQ(list.Count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(list.GetPlace(i)->resolved) << i;
        EXPECT_EQ(static_cast<const CCityPlace*>(list.GetPlace(2))->cityName, "Potsdam");
        // Resolving by name needs the data, so the places stay as they are.
        list.ResolveAllByName(); // still no database: nothing changes
        EXPECT_EQ(list.Count(), 4);
    } // saved unresolved
    folder.WriteFile("data/TimezoneDB50_C.dat", cityFile);
    CPlaceList list;
    // Once the data is back, the nonexistent city is dropped and three places remain.
    EXPECT_EQ(Titles(list), (std::vector<std::string> { "Berlin", "Central European Time", "Potsdam" }));
    EXPECT_TRUE(list.GetPlace(0)->resolved);
}

TEST(CPlaceList, DamagedFilesLoadTheWholeRecords)
{
    FixtureFolder folder;
    {
        CPlaceList list;
        list.AddPlace(Zone(0));
        list.AddPlace(UserCity(kGermany, NO_REGION, "Potsdam", 60, 52.4f, 13.06f));
        list.AddPlace(DatabaseCity(kGermany, 1));
    }
    const std::string file = folder.ReadFile("data/localDB.dat");
    // selected 2, count 3; zone 1+2; user city 1+1+2+2+8+2+4+4+75; database city 1+1+2+2+75
    ASSERT_EQ(file.size(), 8u + 3 + 99 + 81);
    struct Row {
        std::size_t length;
        int places;
    };
    // The first 8 bytes hold the selection and the count; a record loads only when it is complete.
    // 11 bytes finish the zone, 110 finish the user city (11+99) and 191 finish the database city
    // (110+81), while 109 and 190 each lack one byte.
    const Row rows[] = { { 0, 0 }, { 7, 0 }, { 8, 0 }, { 10, 0 }, { 11, 1 }, { 50, 1 }, { 109, 1 },
                         { 110, 2 }, { 190, 2 }, { 191, 3 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        folder.WriteFile("data/localDB.dat", file.substr(0, row.length));
        CPlaceList list;
        EXPECT_EQ(list.Count(), row.places);
        if (row.places > 0) {
            // The stored selection of 2 is clamped to the last place loaded.
            EXPECT_EQ(list.GetSelected(), row.places - 1); // the stored 2, clamped
        }
    }

    // A count of four billion with one record.
    std::string huge = file.substr(0, 11);
    // Bytes 4 to 7 hold the count; the file still ends after the zone record, so only one place
    // loads.
    huge.replace(4, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    folder.WriteFile("data/localDB.dat", huge);
    CPlaceList list;
    EXPECT_EQ(list.Count(), 1);
}

namespace {

// A list file of CET, Hamburg and a user city "Potsdam"; its bytes.
std::string WriteZoneCityAndUserCity(const FixtureFolder& folder)
{
    {
        CPlaceList list;
        list.AddPlace(Zone(0));
        list.AddPlace(DatabaseCity(kGermany, 1));
        list.AddPlace(UserCity(kGermany, NO_REGION, "Potsdam", 60, 52.4f, 13.06f));
    }
    return folder.ReadFile("data/localDB.dat");
}

}

TEST(CPlaceList, ACityOfUnknownKindIsRefusedWithWhatFollows)
{
    FixtureFolder folder;
    const std::string file = WriteZoneCityAndUserCity(folder);
    // selected, count, the zone (1+2), then the database city's isZone and kind bytes.
    ASSERT_EQ(file[11], '\0');
    ASSERT_EQ(file[12], '\1');
    for (const char kind : { '\2', '\x7F', '\xFF' }) {
        SCOPED_TRACE(int(kind));
        std::string damaged = file;
        damaged[12] = kind;
        folder.WriteFile("data/localDB.dat", damaged);
        CPlaceList list;
        // The record with the unknown kind and every record after it are dropped, leaving only the
        // zone.
        EXPECT_EQ(Kinds(list), "Z"); // no nameless user city made up from the bytes
    }
}

TEST(CPlaceList, ADamagedFileIsCopiedAsideBeforeItIsSavedBack)
{
    FixtureFolder folder;
    const std::string file = WriteZoneCityAndUserCity(folder);
    ASSERT_EQ(file[11], '\0');
    ASSERT_EQ(file[12], '\1'); // the database city's kind
    std::string unknownKind = file;
    unknownKind[12] = '\x7F';
    struct Row {
        const char* what;
        std::string bytes;
        std::string kinds;
    };
    // A short file loses only its last record, and trailing bytes are ignored; each of these cases
    // counts as damaged.
    const Row rows[] = {
        { "one byte short", file.substr(0, file.size() - 1), "ZC" },
        { "an unknown kind, read as no place", unknownKind, "Z" },
        { "bytes after the records", file + "junk", "ZCC" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        folder.WriteFile("data/localDB.dat", row.bytes);
        {
            CPlaceList list;
            EXPECT_EQ(Kinds(list), row.kinds);
            // Each list in this loop is marked with KeepFileOnDestroy before it ends.
            list.KeepFileOnDestroy();
        }
        // The aside copy holds exactly the damaged bytes, and each new case overwrites it.
        EXPECT_EQ(folder.ReadFile("data/localDB.dat.damaged"), row.bytes); // one copy, the latest
        CPlaceList again;
        EXPECT_EQ(Kinds(again), row.kinds);
        again.KeepFileOnDestroy();
    }
    // A whole file is not copied.
    std::filesystem::remove(folder.Data("localDB.dat.damaged"));
    folder.WriteFile("data/localDB.dat", file);
    CPlaceList list;
    EXPECT_EQ(Kinds(list), "ZCC");
    EXPECT_FALSE(std::filesystem::exists(folder.Data("localDB.dat.damaged")));
}

TEST(CPlaceList, FailedSaveKeepsTheOldFile)
{
    FixtureFolder folder;
    {
        CPlaceList list;
        list.AddPlace(Zone(0));
    }
    const std::string saved = folder.ReadFile("data/localDB.dat");
    CPlaceList list;
    list.AddPlace(Zone(1));
    // A directory with the temporary file's name makes the save fail before the list file is
    // touched.
    std::filesystem::create_directory(folder.Data("localDB.dat.tmp")); // the write cannot start
    EXPECT_FALSE(list.SavePlaces());
    EXPECT_EQ(folder.ReadFile("data/localDB.dat"), saved);
    std::filesystem::remove(folder.Data("localDB.dat.tmp"));
    // Once the directory is removed, the same list saves and replaces the file.
    EXPECT_TRUE(list.SavePlaces());
    EXPECT_NE(folder.ReadFile("data/localDB.dat"), saved);
}

TEST(CPlaceList, ReadersAndResolverShareTheLock)
{
    FixtureFolder folder;
    CPlaceList list;
    Fill(list, "CZCZCCZC", 0);
    std::atomic<bool> stop { false };
    std::thread resolver([&] {
        for (int i = 0; i < 2000; ++i) {
            // City 99 does not exist in the data, so each ResolveAll drops it again and the
            // resolver keeps changing the list.
            list.AddPlace(DatabaseCity(kGermany, 99)); // gone from the data: resolving drops it
            list.ResolveAll();
        }
        stop = true;
    });
    // A reader holding the lock must see a stable list: every index below Count() a place.
    std::size_t reads = 0;
    bool stable = true;
    while (!stop && stable) {
        // The lock is taken again on each pass, so the resolver can run between reads.
        CPlaceListLock lock(list);
        const int count = list.Count();
        for (int i = 0; i < count && stable; ++i) {
            stable = list.GetPlace(i) != nullptr;
        }
        ++reads;
    }
    resolver.join();
    EXPECT_TRUE(stable);
    EXPECT_GT(reads, 0u);
    // Only the eight places from Fill remain after the resolver ends.
    EXPECT_EQ(list.Count(), 8);
}

TEST(UserCity, Values)
{
    struct OffsetRow {
        const wchar_t* text;
        bool valid;
        int minutes;
    };
    // Offsets from -720 to 720 minutes are accepted. Values one past those limits, an empty text,
    // a lone sign, trailing letters, an exponent and a number too large for an int are all
    // refused.
    const OffsetRow offsets[] = { { L"-570", true, -570 }, { L"+60", true, 60 }, { L"720", true, 720 },
                                  { L"-720", true, -720 }, { L"0", true, 0 }, { L"721", false, 0 },
                                  { L"-721", false, 0 }, { L"", false, 0 }, { L"+", false, 0 },
                                  { L"5x", false, 0 }, { L"1e2", false, 0 }, { L"99999999999", false, 0 } };
    for (const OffsetRow& row : offsets) {
        // The sentinel value is compared only when the parse succeeds.
        int minutes = 12345;
        EXPECT_EQ(ParseUserOffset(row.text, minutes), row.valid) << '"' << Device::ToUtf8(row.text) << '"';
        if (row.valid) {
            EXPECT_EQ(minutes, row.minutes);
        }
    }

    struct CoordinateRow {
        const wchar_t* text;
        bool valid;
        float degrees;
    };
    // Accepted values lie strictly between -180 and 180. Refused texts include a decimal comma, a
    // second point, a lone sign and an exponent.
    const CoordinateRow coordinates[] = { { L"-33.87", true, -33.87f }, { L"151.21", true, 151.21f },
                                          { L"179.999", true, 179.999f }, { L"0", true, 0 }, { L".5", true, 0.5f },
                                          { L"180", false, 0 }, { L"-180", false, 0 }, { L"179.99999999", false, 0 },
                                          { L"", false, 0 }, { L"12,5", false, 0 }, { L"1.2.3", false, 0 },
                                          { L"-", false, 0 }, { L"1e2", false, 0 }, { L"4000", false, 0 } };
    for (const CoordinateRow& row : coordinates) {
        float degrees = 999;
        EXPECT_EQ(ParseUserCoordinate(row.text, degrees), row.valid) << '"' << Device::ToUtf8(row.text) << '"';
        if (row.valid) {
            EXPECT_FLOAT_EQ(degrees, row.degrees);
        }
    }

    // Typed names are stored as UTF-8, cut at 255 bytes between characters.
    EXPECT_EQ(NarrowUserText(L"Zürich"), "Z\xC3\xBCrich");
    EXPECT_EQ(NarrowUserText(L"Москва-Сити"), Device::ToUtf8(L"Москва-Сити"));
    // Ж takes two bytes, so 200 of them make 400 bytes; 127 fit in 255 bytes (254 bytes).
    EXPECT_EQ(NarrowUserText(std::wstring(200, L'Ж')), Device::ToUtf8(std::wstring(127, L'Ж')));
}

TEST(CPlaceList, NamesFromEarlierBuildsInWindows1252)
{
    FixtureFolder folder;
    // localDB.dat as builds before UTF-8 wrote it: two user cities, the first named in
    // Windows-1252, the second already UTF-8.
    CMemBuffer file;
    // The file holds the selected index 0, then the count of 2; each record below is a zone flag
    // of 0, the kind, the country, the region, the name, the offset in minutes, the latitude, the
    // longitude and an empty weather record.
    file.write_int(0);
    file.write_uint(2);
    for (const char* name : { "Z\xFCrich \x80", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0" }) {
        file.write_uchar(0);
        file.write_uchar(CCityPlace::eUserCity);
        file.write_ushort(WORD(kGermany));
        file.write_ushort(NO_REGION);
        file.write_string(name);
        file.write_short(60);
        file.write_float(47.37f);
        file.write_float(8.55f);
        const char noReport[CWeatherReport::kRecordSize] = {};
        file.write_data(noReport, sizeof noReport);
    }
    // The file receives exactly the bytes written so far.
    folder.WriteFile("data/localDB.dat", std::string(reinterpret_cast<const char*>(file.dataPtr()), file.currPosition()));
    {
        CPlaceList list;
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(Titles(list), (std::vector<std::string> { "Zürich €", "Москва" }));
        EXPECT_EQ(static_cast<const CCityPlace*>(list.GetPlace(0))->countryName, "Germany");
    } // saved again, in UTF-8
    CPlaceList again;
    EXPECT_EQ(Titles(again), (std::vector<std::string> { "Zürich €", "Москва" }));
    // After the save, the first name is stored as UTF-8.
    EXPECT_NE(folder.ReadFile("data/localDB.dat").find("Z\xC3\xBCrich \xE2\x82\xAC"), std::string::npos);
}
