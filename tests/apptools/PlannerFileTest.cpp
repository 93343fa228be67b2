// data/plannerUser.dat: what the planner writes it reads back, resolved against the world;
// anything else leaves the planner as it was.

#include "PlannerFile.h"

#include "CTimeZoneDB.h"

#include "support/FixtureDatabase.h"
#include "support/TimeValues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Builds a user-defined city that refers to no city row (NO_REGION) and carries its own name,
// offset in minutes and coordinates, all of which must round-trip through the file.
std::unique_ptr<CCityPlace> UserCity(const char* name, int offset, float latitude, float longitude)
{
    auto city = std::make_unique<CCityPlace>();
    city->kind = CCityPlace::eUserCity;
    city->countryIndex = kGermany;
    city->cityRef = NO_REGION;
    city->cityName = name;
    city->utcOffset = std::int16_t(offset);
    city->latitude = latitude;
    city->longitude = longitude;
    return city;
}

// Builds a planner with one place of each stored form: a city given only by country and city row,
// a zone given by index, and a user city. The Berlin entry has no name, so any name it has after
// loading comes from resolution.
PlannerData Sample()
{
    PlannerData data;
    data.date = Date(2026, 3, 29, 10, 15);
    data.date.wDayOfWeek = 0;
    auto berlin = std::make_unique<CCityPlace>();
    berlin->countryIndex = kGermany;
    berlin->cityRef = 0;
    data.places.push_back(std::move(berlin));
    auto zone = std::make_unique<CZonePlace>();
    zone->zoneIndex = 1;
    data.places.push_back(std::move(zone));
    // The name has non-ASCII letters, and the load must return them unchanged.
    data.places.push_back(UserCity("Überlingen Süd", 90, 47.77f, 9.16f));
    return data;
}

}

TEST(PlannerFile, WhatIsSavedLoadsBackResolved)
{
    FixtureFolder folder;
    ASSERT_TRUE(SavePlanner(Sample()));
    // Saving leaves no .tmp file next to data/plannerUser.dat.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "data/plannerUser.dat.tmp"));
    PlannerData loaded;
    ASSERT_TRUE(LoadPlanner(loaded));
    EXPECT_EQ(loaded.date.wYear, 2026);
    EXPECT_EQ(loaded.date.wMonth, 3);
    EXPECT_EQ(loaded.date.wDay, 29);
    ASSERT_EQ(loaded.places.size(), 3u);
    const auto& berlin = static_cast<const CCityPlace&>(*loaded.places[0]);
    EXPECT_EQ(berlin.cityName, "Berlin");
    EXPECT_TRUE(berlin.resolved);
    // Zone index 1 resolves to that zone's name from the fixture database.
    EXPECT_EQ(static_cast<const CZonePlace&>(*loaded.places[1]).name, "China Standard Time");
    const auto& own = static_cast<const CCityPlace&>(*loaded.places[2]);
    EXPECT_EQ(own.kind, CCityPlace::eUserCity);
    EXPECT_EQ(own.cityName, "Überlingen Süd");
    EXPECT_EQ(own.utcOffset, 90);
    EXPECT_FLOAT_EQ(own.latitude, 47.77f);
    EXPECT_FLOAT_EQ(own.longitude, 9.16f);
    // Its country's rule came with the resolution.
    EXPECT_EQ(own.daylightStartText, "LastSunMar 02:00");
}

TEST(PlannerFile, PlacesTheWorldNoLongerHoldsAreDropped)
{
    FixtureFolder folder;
    PlannerData data = Sample();
    // Index 99 is not in the fixture world, so loading drops that place and keeps the other two,
    // with the user city moving to index 1.
    static_cast<CZonePlace&>(*data.places[1]).zoneIndex = 99;
    ASSERT_TRUE(SavePlanner(data));
    PlannerData loaded;
    ASSERT_TRUE(LoadPlanner(loaded));
    ASSERT_EQ(loaded.places.size(), 2u);
    EXPECT_FALSE(loaded.places[1]->IsZone());
}

TEST(PlannerFile, DamagedBytesAreRefusedWhole)
{
    const std::vector<unsigned char> good = PlannerFileBytes(Sample());
    PlannerData parsed;
    // The unchanged image parses, which serves as the baseline for the damaged variants built from
    // it.
    ASSERT_TRUE(ParsePlannerFile(good.data(), good.size(), parsed));
    EXPECT_EQ(parsed.places.size(), 3u);

    // Copies the good image with one byte replaced. The cases use offset 2 for the month, 16 for
    // the place count that follows the 16-byte date, and 21 for the first place's city kind.
    const auto with = [&](std::size_t at, unsigned char value) {
        std::vector<unsigned char> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        { "empty", {} },
        { "the date alone", std::vector<unsigned char>(good.begin(), good.begin() + 16) },
        { "cut in the last place", std::vector<unsigned char>(good.begin(), good.end() - 3) },
        { "a byte after the last place", longer },
        { "month 13", with(2, 13) },
        { "29 February 2026", with(2, 2) },
        { "21 places", with(16, 21) },
        { "more places than bytes", with(16, 4) },
        { "a city kind of 7", with(21, 7) },
    };
    // Every case must be refused as a whole, including a single extra byte after a valid last
    // place.
    for (const auto& c : cases) {
        PlannerData out;
        // A year of 1999 marks out as untouched, so a refused parse must leave both the date and
        // the places as they were.
        out.date.wYear = 1999;
        EXPECT_FALSE(ParsePlannerFile(c.bytes.data(), c.bytes.size(), out)) << c.what;
        EXPECT_EQ(out.date.wYear, 1999) << c.what;
        EXPECT_TRUE(out.places.empty()) << c.what;
    }
}
