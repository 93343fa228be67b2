#include "Sun.h"

#include "CPlace.h"

#include "platform/Clock.h"

#include "support/TimeValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CCityPlace City(float latitude, float longitude, int offset)
{
    CCityPlace city;
    city.latitude = latitude;
    city.longitude = longitude;
    city.utcOffset = std::int16_t(offset);
    return city;
}

}

TEST(Sun, AlmanacExamples)
{
    struct Row {
        const char* what;
        int y, m, d;
        double lat, lon;
        bool rising;
        int h, min, s;
    };
    const Row rows[] = {
        { "almanac sunrise", 1990, 6, 25, 40.9, -74.3, true, 9, 26, 29 },
        { "almanac sunset past midnight UT", 1990, 6, 25, 40.9, -74.3, false, 0, 33, 0 },
        { "equator sunrise at the equinox", 2010, 3, 21, 0, 0, true, 6, 4, 4 },
        { "equator sunset at the equinox", 2010, 3, 21, 0, 0, false, 18, 10, 35 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const SunTime t = SunriseSunset(row.y, row.m, row.d, row.lat, row.lon, kOfficialZenith, row.rising);
        ASSERT_TRUE(t.exists);
        EXPECT_EQ(t.hours, row.h);
        EXPECT_EQ(t.minutes, row.min);
        EXPECT_EQ(t.seconds, row.s);
    }
}

TEST(Sun, PolarDayAndNight)
{
    // Tromsø, 69.65 N: midnight sun in June, polar night in December.
    const CCityPlace tromso = City(69.65f, 18.96f, 60);
    const SunTime june = SunriseSunset(2026, 6, 21, 69.65, 18.96, kOfficialZenith, true);
    EXPECT_FALSE(june.exists);
    EXPECT_TRUE(june.polarDay);
    const SunTime december = SunriseSunset(2026, 12, 21, 69.65, 18.96, kOfficialZenith, false);
    EXPECT_FALSE(december.exists);
    EXPECT_FALSE(december.polarDay);

    PlaceSunTexts summer = PlaceSunTimesAt(tromso, Instant(2026, 6, 21, 12, 0));
    EXPECT_EQ(summer.sunrise, L"");
    EXPECT_EQ(summer.dayLength, L"24h 00m");
    EXPECT_FALSE(IsNightAtTime(tromso, Instant(2026, 6, 21, 23, 0)));
    PlaceSunTexts winter = PlaceSunTimesAt(tromso, Instant(2026, 12, 21, 12, 0));
    EXPECT_EQ(winter.dayLength, L"00h 00m");
    EXPECT_TRUE(IsNightAtTime(tromso, Instant(2026, 12, 21, 11, 0)));
}

TEST(Sun, PlaceTextsInLocalTime)
{
    // The almanac's place at UTC-5 with daylight saving: sunrise 09:26 UT is 05:26 local,
    // sunset 00:33 UT is 20:33 local; the day runs across midnight UT: 15h 06m 31s.
    CCityPlace city = City(40.9f, -74.3f, -300);
    city.hasDaylight = true;
    city.daylightStart = Instant(1990, 4, 1, 2, 0);
    city.daylightEnd = Instant(1990, 10, 28, 1, 0);
    const PlaceSunTexts texts = PlaceSunTimesAt(city, Instant(1990, 6, 25, 16, 0));
    EXPECT_EQ(texts.sunrise, L"05:26");
    EXPECT_EQ(texts.sunset, L"20:33");
    EXPECT_EQ(texts.dayLength, L"15h 06m");

    // The equator at the equinox: about twelve hours.
    const PlaceSunTexts equator = PlaceSunTimesAt(City(0, 0, 0), Instant(2010, 3, 21, 12, 0));
    EXPECT_EQ(equator.sunrise, L"06:04");
    EXPECT_EQ(equator.sunset, L"18:10");
    EXPECT_EQ(equator.dayLength, L"12h 06m");
}

TEST(Sun, NightStartsAndEndsOnTheMinute)
{
    const CCityPlace equator = City(0, 0, 0); // 2010-03-21: sunrise 06:04, sunset 18:10 UT
    struct Row {
        int h, min;
        bool night;
    };
    const Row rows[] = { { 6, 3, true }, { 6, 4, true }, { 6, 5, false }, { 12, 0, false },
                         { 18, 9, false }, { 18, 10, true }, { 23, 59, true } };
    for (const Row& row : rows)
        EXPECT_EQ(IsNightAtTime(equator, Instant(2010, 3, 21, row.h, row.min)), row.night) << row.h << ':' << row.min;

    // Local sunset after local midnight: the day runs across it. 64.1 N 21.9 W on a clock
    // of UTC+1 in June: sunrise about 04:20, sunset about 00:35 local.
    const CCityPlace north = City(64.1f, -21.9f, 60);
    EXPECT_FALSE(IsNightAtTime(north, Instant(2026, 6, 1, 22, 30)));
    EXPECT_TRUE(IsNightAtTime(north, Instant(2026, 6, 1, 2, 0)));
}

TEST(Sun, DeclinationHourAngleAndTerminator)
{
    EXPECT_NEAR(SunDeclination(21, 6, 2010, 12), 23.44, 0.05);
    EXPECT_NEAR(SunDeclination(21, 12, 2010, 12), -23.44, 0.05);
    EXPECT_NEAR(SunDeclination(20, 3, 2010, 17.5), 0, 0.1);
    EXPECT_NEAR(SunDeclination(23, 9, 2010, 3), 0, 0.1);

    // At 12:00 UT the sun is near the Greenwich meridian: the equation of time in degrees.
    const auto fromNoon = [](double angle) { return angle > 180 ? angle - 360 : angle; };
    EXPECT_NEAR(fromNoon(SunHourAngle(21, 6, 2010, 12)), -101 / 240.0, 0.1);
    EXPECT_NEAR(fromNoon(SunHourAngle(23, 9, 2010, 12)), 457 / 240.0, 0.1);
    const double angle = SunHourAngle(1, 1, 2026, 0);
    EXPECT_GE(angle, 0);
    EXPECT_LE(angle, 360);

    // In June the north is lit: beneath the sun the boundary lies far south, opposite far north.
    EXPECT_EQ(TerminatorLatitude(0, 23.44), -66);
    EXPECT_EQ(TerminatorLatitude(180, 23.44), 66);
    EXPECT_EQ(TerminatorLatitude(90, 23.44), 0);
    EXPECT_EQ(TerminatorLatitude(0, 0), -90);
    EXPECT_EQ(TerminatorLatitude(180, 0), 90);
    EXPECT_EQ(TerminatorLatitude(-45, 0), -90);
}
