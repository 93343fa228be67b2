// hvctl planner on the fixture world: the grid as text, the days the clocks change checked
// against the machine's IANA zones, and refused arguments.

#include "support/FixtureDatabase.h"
#include "tools/RunHvctl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits output into lines and each line into cells at tabs. A trailing tab gives no empty last
// cell, because getline stops at the end.
std::vector<std::vector<std::string>> Table(const std::string& output)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        std::string cell;
        while (std::getline(cellsIn, cell, '\t'))
            cells.push_back(cell);
        lines.push_back(cells);
    }
    return lines;
}

// "HH:MM" of IANA zone `zone` at `unix` seconds.
std::string IanaTime(const char* zone, std::time_t unix)
{
    // tzset after changing TZ is needed for localtime_r to use the new zone. TZ is then unset and
    // tzset is called again so later time calls use the default zone.
    setenv("TZ", zone, 1);
    tzset();
    std::tm tm {};
    localtime_r(&unix, &tm);
    unsetenv("TZ");
    tzset();
    // Eight bytes hold "HH:MM" and its terminator.
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &tm);
    return text;
}

}

// The dates are the 2026 days Berlin's clocks change (March, October) and the days the US clocks
// change (March, November). The output is one header line of names plus 24 hourly rows.
TEST(HvctlPlanner, TheGridAgreesWithIanaOnTheDaysTheClocksChange)
{
    FixtureFolder folder;
    const struct {
        const char* date;
        int year, month, day;
    } days[] = { { "2026-03-29", 2026, 3, 29 }, { "2026-10-25", 2026, 10, 25 }, { "2026-03-08", 2026, 3, 8 },
                 { "2026-11-01", 2026, 11, 1 } };
    for (const auto& day : days) {
        const HvctlResult result = Hvctl(std::string("planner --date ") + day.date + " Berlin Austin CST");
        ASSERT_EQ(result.status, 0) << result.output;
        const auto table = Table(result.output);
        ASSERT_EQ(table.size(), 25u) << result.output;
        EXPECT_EQ(table[0], (std::vector<std::string> { "Berlin", "Austin", "CST" }));
        // Berlin's midnight as IANA has it: the first row.
        std::tm utc {};
        utc.tm_year = day.year - 1900;
        utc.tm_mon = day.month - 1;
        utc.tm_mday = day.day;
        // Berlin's midnight is 22:00 or 23:00 UTC the day before, so the search starts at 21:00
        // UTC and steps by hours. For example, for 29 March Berlin is at +01 and is found after
        // two steps, at 23:00 on 28 March.
        std::time_t midnight = timegm(&utc) - 3 * 3600;
        while (IanaTime("Europe/Berlin", midnight) != "00:00")
            midnight += 3600;
        for (int row = 0; row < 24; ++row) {
            const std::time_t at = midnight + row * 3600;
            const auto& cells = table[std::size_t(row + 1)];
            ASSERT_EQ(cells.size(), 3u) << day.date << " row " << row;
            const char* zones[] = { "Europe/Berlin", "America/Chicago", "Asia/Shanghai" };
            for (int c = 0; c < 3; ++c) {
                const std::string expected = IanaTime(zones[c], at);
                const int hour = std::stoi(expected);
                // Hours 8 to 17 are green, 7 and 18 to 21 are yellow, and all others are red.
                const char* colour = hour >= 8 && hour <= 17 ? "green" : hour == 7 || (hour >= 18 && hour <= 21) ? "yellow" : "red";
                // Each cell must contain " HH:MM colour", and the comparison zones are the ones
                // listed in zones[].
                EXPECT_NE(cells[std::size_t(c)].find(" " + expected + " " + colour), std::string::npos)
                    << day.date << " row " << row << ": " << cells[std::size_t(c)] << " expected " << expected;
            }
        }
    }
}

TEST(HvctlPlanner, RefusesWhatItCannotPlan)
{
    FixtureFolder folder;
    const struct {
        const char* args;
        int status;
    } rows[] = {
        { "planner Berlin", 2 },
        { "planner --date 2026-02-30 Berlin", 2 },
        { "planner --date 2026-3-1 Berlin", 2 },
        { "planner --date 2026-03-01", 2 },
        { "planner --date 2026-03-01 Atlantis", 1 },
        { "planner --date 2026-03-01 Berlin --zone x", 2 },
    };
    for (const auto& row : rows)
        EXPECT_EQ(Hvctl(row.args).status, row.status) << row.args;
}
