/*
 * These tests cover converting a UTC instant to a place's local time: PlaceTimeAt and
 * IsDaylightTimeAt on city and zone places at fixed instants, and GetPlaceTime and IsDaylightTime
 * on a CPlaceList entry under a fixed device clock. The rows pin the daylight edges and the date
 * roll-over across year ends in both directions.
 */
#include "PlaceTime.h"

#include "CPlaceList.h"
#include "CTimeZoneDB.h"
#include "support/FixtureDatabase.h"
#include "support/TempFolder.h"

#include "support/TimeValues.h"

#include <gtest/gtest.h>

namespace {

// Zero-padded text lets a whole date and time be compared as one string.
std::string Format(const SYSTEMTIME& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return text;
}

// Berlin's daylight period of 2026: 29 Mar 02:00 .. 25 Oct 02:00 standard time.
CCityPlace Berlin()
{
    CCityPlace city;
    city.utcOffset = 60;
    city.hasDaylight = true;
    city.daylightStart = Instant(2026, 3, 29, 2, 0);
    city.daylightEnd = Instant(2026, 10, 25, 2, 0);
    return city;
}

}

TEST(PlaceTime, CityAndZoneTimes)
{
    CCityPlace berlin = Berlin();
    CZonePlace kathmandu;
    kathmandu.utcOffset = 345;
    CCityPlace honolulu;
    honolulu.utcOffset = -600;

    struct Row {
        const char* what;
        const CPlace* place;
        std::uint64_t utc;
        const char* local;
        bool daylight;
    };
    // On 29 Mar, 01:00 UTC plus 60 minutes is the 02:00 start, and daylight adds an hour to give
    // 03:00. The same holds at the end instant, so both edges count as daylight. Kathmandu at 345
    // minutes: 18:30 + 5:45 is 00:15 the next day. Honolulu at -600: 05:00 - 10:00 is 19:00 the
    // day before.
    const Row rows[] = {
        { "winter", &berlin, Instant(2026, 1, 15, 12, 30), "2026-01-15 13:30", false },
        { "summer", &berlin, Instant(2026, 7, 1, 12, 30), "2026-07-01 14:30", true },
        { "a minute before the start", &berlin, Instant(2026, 3, 29, 0, 59), "2026-03-29 01:59", false },
        { "at the start, inclusive", &berlin, Instant(2026, 3, 29, 1, 0), "2026-03-29 03:00", true },
        { "at the end, inclusive", &berlin, Instant(2026, 10, 25, 1, 0), "2026-10-25 03:00", true },
        { "a minute after the end", &berlin, Instant(2026, 10, 25, 1, 1), "2026-10-25 02:01", false },
        { "across the new year", &berlin, Instant(2026, 12, 31, 23, 30), "2027-01-01 00:30", false },
        { "zone, quarter hour", &kathmandu, Instant(2026, 12, 31, 18, 30), "2027-01-01 00:15", false },
        { "back across the new year", &honolulu, Instant(2027, 1, 1, 5, 0), "2026-12-31 19:00", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SYSTEMTIME local {};
        EXPECT_EQ(PlaceTimeAt(*row.place, row.utc, local), row.daylight);
        EXPECT_EQ(Format(local), row.local);
        // IsDaylightTimeAt takes a city, so it is checked only for places that are not zones, and
        // the cast relies on IsZone.
        if (!row.place->IsZone()) {
            EXPECT_EQ(IsDaylightTimeAt(static_cast<const CCityPlace&>(*row.place), row.utc), row.daylight);
        }
    }
}

TEST(PlaceTime, ListPlacesAtTheDeviceClock)
{
    FixtureFolder folder;
    SYSTEMTIME now {};
    now.wYear = 2026;
    now.wMonth = 7;
    now.wDay = 1;
    now.wHour = 12;
    // A fixed clock of 2026-07-01 12:00 with zero local bias makes GetPlaceTime deterministic;
    // both settings are restored after the list's scope closes.
    DeviceClock::SetFixed(now);
    DeviceClock::SetLocalBias(0);
    {
        CPlaceList list;
        auto city = std::make_unique<CCityPlace>();
        city->countryIndex = WORD(kGermany);
        CTimeZoneDB db;
        ASSERT_TRUE(db.Load());
        // Only the country index is set, and ResolveCityPlace fills in the rest from the database;
        // 14:00 at 12:00 UTC shows a two-hour lead in July.
        ASSERT_TRUE(CPlaceList::ResolveCityPlace(db, *city));
        list.AddPlace(std::move(city));

        SYSTEMTIME local {};
        EXPECT_TRUE(GetPlaceTime(list, 0, local));
        EXPECT_EQ(Format(local), "2026-07-01 14:00");
        EXPECT_TRUE(IsDaylightTime(*static_cast<const CCityPlace*>(list.GetPlace(0))));

        // Index 1 is past the single place and -1 is negative; both return false and leave the
        // output untouched.
        SYSTEMTIME untouched {};
        untouched.wYear = 1999;
        EXPECT_FALSE(GetPlaceTime(list, 1, untouched));
        EXPECT_FALSE(GetPlaceTime(list, -1, untouched));
        EXPECT_EQ(untouched.wYear, 1999);
    }
    DeviceClock::UseRealClock();
    DeviceClock::ClearLocalBias();
}
