// The weather page's numbers and texts: units, truncation, distance, icons and dates.

#include "WeatherText.h"

#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "CPlace.h"
#include "CWeatherReport.h"

#include "support/PageHarness.h"

#include <gtest/gtest.h>

namespace {

struct WeatherText : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        OpenShell();
    }
};

// Converted values are cut toward zero, not downward, which is why -18 °C shows 0 °F rather than
// -1. At -40 the two scales agree.
TEST_F(WeatherText, TemperaturesTruncateTowardsZero)
{
    struct Row {
        int celsius;
        bool fahrenheit;
        int shown;
        UINT unit;
    };
    const Row rows[] = {
        { -18, true, 0, IDS_DEGREES_F },  // -0.4
        { 37, true, 98, IDS_DEGREES_F },  // 98.6
        { -40, true, -40, IDS_DEGREES_F },
        { 0, true, 32, IDS_DEGREES_F },
        { -18, false, -18, IDS_DEGREES_C },
    };
    for (const Row& row : rows) {
        const ShownValue shown = ShownTemperature(row.celsius, row.fahrenheit);
        EXPECT_EQ(shown.value, row.shown) << row.celsius;
        EXPECT_EQ(shown.unit, row.unit) << row.celsius;
    }
}

TEST_F(WeatherText, WindNamesItsDirectionUnlessCalm)
{
    const std::wstring mph = LoadText(IDS_MPH);
    const std::wstring kmh = LoadText(IDS_KMH);
    EXPECT_EQ(WindText(10, eNNE, true), L"6" + mph + L" " + LoadText(351)); // 6.2 truncated
    EXPECT_EQ(WindText(10, eNNE, false), L"10" + kmh + L" " + LoadText(351));
    EXPECT_EQ(WindText(7, eVariable, false), L"7" + kmh + L" " + LoadText(360));
    // At speed 0 no direction is appended; only a space separates the number from the unit.
    EXPECT_EQ(WindText(0, eSouth, true), L"0 " + mph);
    EXPECT_EQ(WindText(0, eSouth, false), L"0 " + kmh);
    // A code from a damaged file reads as calm rather than past the table.
    EXPECT_EQ(WindText(5, 200, false), L"5" + kmh + L" " + LoadText(IDS_CALM));
    EXPECT_EQ(ConditionString(eSunny), UINT(344));
    // A condition code past the table gives the unknown-condition string instead of reading beyond
    // it.
    EXPECT_EQ(ConditionString(250), IDS_CONDITION_UNKNOWN);
}

TEST_F(WeatherText, DistanceIsInKilometresOrMiles)
{
    CCityPlace city;
    city.latitude = 52.0f;
    city.longitude = 13.0f;
    CWeatherReport report;
    report.latitude = 53.0f; // one degree north: 6371 km × π / 180
    report.longitude = 13.0f;
    EXPECT_NEAR(ObservationDistance(city, report), 111.19, 0.01);
    report.latitude = city.latitude; // the same point: 0, never the arc cosine of 1 + ε
    EXPECT_EQ(ObservationDistance(city, report), 0.0);

    const std::wstring format = LoadText(IDS_OBSERVATION);
    // Kilometres use the literal "km" while miles use a loaded string. Miles are cut toward zero:
    // 100 km is about 62.1 mi and shows 62, and 0.4 km shows 0.
    EXPECT_EQ(DistanceText(100.0, false), FormatText(format, { L"100", L"km" }));
    EXPECT_EQ(DistanceText(100.0, true), FormatText(format, { L"62", LoadText(IDS_MILES) }));
    EXPECT_EQ(DistanceText(0.4, true), FormatText(format, { L"0", LoadText(IDS_MILES) }));
}

TEST_F(WeatherText, IconsFollowTheConditionAndTheScreen)
{
    struct Row {
        int condition;
        bool night;
        bool hiRes;
        int current;
        int forecast;
    };
    const Row rows[] = {
        { eChanceFlurries, false, true, 156, 157 },
        { eChanceFlurries, true, false, 157, 214 },
        { eClear, true, true, 196, 171 },
        { eClear, true, false, 197, 220 },
        { eMostlySunny, true, true, 200, 165 },
        { eMostlySunny, true, false, 210, 217 },
        { ePartlySunny, true, false, 212, 218 },
        { eSunny, false, false, 171, 220 },
        { eConditionUnknown, false, false, 175, 175 },
        { 99, false, true, 174, 175 },
    };
    // The row for 99, a code past the known conditions, shows that a code outside the table still
    // yields an icon for both views.
    for (const Row& row : rows) {
        EXPECT_EQ(CurrentIcon(row.condition, row.night, row.hiRes), row.current) << row.condition;
        EXPECT_EQ(ForecastIcon(row.condition, row.hiRes), row.forecast) << row.condition;
    }
}

TEST_F(WeatherText, AStampInsideTheDaylightPeriodShowsAnHourLater)
{
    CCityPlace city;
    city.utcOffset = 60;
    const std::int32_t stamp = 1782909900; // 2026-07-01 12:45 UTC
    const std::wstring standard = ReportDate(stamp, city, true, true);
    // With a 60-minute offset, the 12:45 UTC stamp shows as 13:45.
    EXPECT_NE(standard.find(L" 13:45"), std::wstring::npos) << standard;

    city.hasDaylight = true;
    // 29 March .. 25 October 2026, local standard time, on the file-time scale.
    city.daylightStart = (std::uint64_t(1774749600) + 11644473600ull) * 10'000'000ull;
    city.daylightEnd = (std::uint64_t(1792893600) + 11644473600ull) * 10'000'000ull;
    const std::wstring summer = ReportDate(stamp, city, true, true);
    EXPECT_NE(summer.find(L" 14:45"), std::wstring::npos) << summer;
    // Dropping the last five characters, the HH:MM, leaves the date part, which must not change
    // with the extra hour.
    EXPECT_EQ(summer.substr(0, summer.size() - 5), standard.substr(0, standard.size() - 5));
    // The weekday form has no time.
    EXPECT_EQ(ReportDate(stamp, city, false, true).find(L':'), std::wstring::npos);
}

}
