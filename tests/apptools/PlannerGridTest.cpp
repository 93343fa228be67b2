// The planner's hours: working-hour bands, columns that start where the first place's
// midnight falls, and the days the clocks change checked against the machine's IANA zones.

#include "PlannerGrid.h"

#include "support/TimeValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

// Builds a zone place whose only settings are an abbreviation and an offset in minutes.
// ZoneAt(120) and ZoneAt(-300) differ by 420 minutes, the seven hours the columns test expects.
std::unique_ptr<CPlace> ZoneAt(int offset)
{
    auto zone = std::make_unique<CZonePlace>();
    zone->abbreviation = "Z";
    zone->utcOffset = std::int16_t(offset);
    return zone;
}

// Builds a city with a daylight rule given as text, in the same form as the world data's rules.
std::unique_ptr<CPlace> CityWithRule(const char* name, int offset, const char* start, const char* end)
{
    auto city = std::make_unique<CCityPlace>();
    city->cityName = name;
    city->utcOffset = std::int16_t(offset);
    city->daylightStartText = start;
    city->daylightEndText = end;
    city->hasDaylight = true;
    return city;
}

// Builds a list of one or two places in order. The first place sets the midnight that every column
// starts from.
std::vector<std::unique_ptr<CPlace>> List(std::unique_ptr<CPlace> a, std::unique_ptr<CPlace> b = nullptr)
{
    std::vector<std::unique_ptr<CPlace>> places;
    places.push_back(std::move(a));
    if (b)
        places.push_back(std::move(b));
    return places;
}

// The wall clock of IANA zone `zone` at `utc` (file-time scale), as "DD HH:MM".
std::string IanaWall(const char* zone, std::uint64_t utc)
{
    // Converts file time, in hundred-nanosecond ticks, to Unix seconds by subtracting the gap
    // between the two epochs and dividing by ten million.
    const std::time_t unix = std::time_t((utc - 116444736000000000ull) / 10'000'000ull);
    const char* old = std::getenv("TZ");
    // The previous TZ is copied before setenv, because the pointer getenv returned need not stay
    // valid once the environment changes.
    const std::string saved = old ? old : "";
    setenv("TZ", zone, 1);
    tzset();
    std::tm tm {};
    localtime_r(&unix, &tm);
    // TZ is restored and tzset is run again so that later local-time calls in the process do not
    // keep the test's zone.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    char text[16];
    // Produces the same "DD HH:MM" shape as Wall, so the two results compare as strings.
    std::strftime(text, sizeof text, "%d %H:%M", &tm);
    return text;
}

std::string Wall(const SYSTEMTIME& t)
{
    char text[32];
    // Formats day, hour and minute only, matching IanaWall's output.
    std::snprintf(text, sizeof text, "%02d %02d:%02d", t.wDay, t.wHour, t.wMinute);
    return text;
}

}

TEST(PlannerGrid, BandsFollowTheLocalHour)
{
    const struct {
        int hour;
        ePlannerBand band;
    } rows[] = { { 0, eNightBand }, { 6, eNightBand }, { 7, eEdgeBand }, { 8, eWorkingBand }, { 17, eWorkingBand },
                 { 18, eEdgeBand }, { 21, eEdgeBand }, { 22, eNightBand }, { 23, eNightBand } };
    // Night runs to 06:59, edge is at 7, working is 8 to 17, edge is 18 to 21, and night starts
    // again at 22. The rows check each boundary hour on both of its sides.
    for (const auto& row : rows)
        EXPECT_EQ(PlannerBandOf(row.hour), row.band) << row.hour;
    EXPECT_EQ(PlannerBandColour(eWorkingBand), 0x80FF80u);
    EXPECT_EQ(PlannerBandColour(eEdgeBand), 0xCCFFFFu);
    EXPECT_EQ(PlannerBandColour(eNightBand), 0x9999FFu);
}

TEST(PlannerGrid, ColumnsStartAtTheFirstPlacesMidnight)
{
    // 1 March 2026 is a Sunday.
    const auto columns = BuildPlannerColumns(List(ZoneAt(120), ZoneAt(-300)), Date(2026, 3, 1, 15, 45));
    // There is one column per place, each of kPlannerRows cells.
    ASSERT_EQ(columns.size(), 2u);
    for (int row = 0; row < kPlannerRows; ++row) {
        const PlannerCell& first = columns[0][std::size_t(row)];
        // The first place's rows are that day's hours from 00:00, so the 15:45 of the given time
        // plays no part.
        EXPECT_EQ(Wall(first.local), Wall(Date(2026, 3, 1, row))) << row;
        EXPECT_EQ(first.local.wDayOfWeek, 0) << row;
        EXPECT_EQ(first.band, PlannerBandOf(row)) << row;
    }
    // Seven hours behind: from the Saturday's 17:00 to Sunday's 16:00.
    EXPECT_EQ(Wall(columns[1][0].local), "28 17:00");
    EXPECT_EQ(columns[1][0].local.wDayOfWeek, 6);
    // 17:00 lies in the working band, unlike the first column's midnight.
    EXPECT_EQ(columns[1][0].band, eWorkingBand);
    EXPECT_EQ(Wall(columns[1][23].local), "01 16:00");
    // No places give no columns.
    EXPECT_TRUE(BuildPlannerColumns({}, Date(2026, 3, 1)).empty());
}

TEST(PlannerGrid, TheDaysTheClocksChangeAgreeWithIana)
{
    // Berlin's rule as the world data holds it, in local standard time; New York's second
    // column follows Berlin's midnight.
    const struct {
        SYSTEMTIME date;
        const char* skippedOrRepeated;
    } days[] = { { Date(2026, 3, 29), "02:00 skipped" }, { Date(2026, 10, 25), "02:00 twice" },
                 { Date(2026, 3, 8), "New York's change" }, { Date(2026, 11, 1), "New York's end" },
                 { Date(2026, 7, 1), "no change" } };
    for (const auto& day : days) {
        const auto places = List(CityWithRule("Berlin", 60, "LastSunMar 02:00", "LastSunOct 02:00"),
                                 CityWithRule("New York", -300, "SecondSunMar 02:00", "FirstSunNov 01:00"));
        const auto columns = BuildPlannerColumns(places, day.date);
        // Berlin's midnight on the row's day, in file-time units, is the moment row 0 shows.
        const std::uint64_t midnight = PlannerMidnight(*places[0], day.date);
        // The IANA zone must agree that this moment is 00:00 on the same day in Berlin.
        EXPECT_EQ(IanaWall("Europe/Berlin", midnight), Wall(day.date).substr(0, 2) + " 00:00") << day.skippedOrRepeated;
        for (int row = 0; row < kPlannerRows; ++row) {
            // Each row is one more hour: 3,600 seconds times 10,000,000 ticks is 36,000,000,000.
            // So on the day Berlin skips 02:00, its column goes from 01:00 to 03:00, and on the
            // day it repeats 02:00, two rows show 02:00, just as the IANA clock does.
            const std::uint64_t utc = midnight + std::uint64_t(row) * 36'000'000'000ull;
            EXPECT_EQ(Wall(columns[0][std::size_t(row)].local), IanaWall("Europe/Berlin", utc))
                << day.skippedOrRepeated << " row " << row;
            // New York's column uses the same UTC hours, so its changes fall in the middle of
            // Berlin's day and not at New York's own midnight.
            EXPECT_EQ(Wall(columns[1][std::size_t(row)].local), IanaWall("America/New_York", utc))
                << day.skippedOrRepeated << " row " << row;
        }
    }
}

TEST(PlannerGrid, CellTextsAreTheWeekdayAndTheTime)
{
    SYSTEMTIME sunday = Date(2026, 3, 1, 7, 5);
    sunday.wDayOfWeek = 0;
    const std::wstring text = PlannerCellText(sunday, true);
    // The time appears as " HH:MM" with its leading zeros kept.
    EXPECT_NE(text.find(L" 07:05"), std::wstring::npos) << text;
    EXPECT_GT(text.find(L' '), 0u) << text; // a weekday before it
}
