// hvctl run as a program on the fixture world.

#include "timemodel/FixtureDatabase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Result {
    int status;
    std::string output;
};

// Runs hvctl with the program folder set by the test's TempFolder.
Result Hvctl(const std::string& args)
{
    const std::string command = std::string(HVCTL_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    Result result { -1, {} };
    if (!pipe)
        return result;
    std::array<char, 512> chunk {};
    while (std::fgets(chunk.data(), int(chunk.size()), pipe))
        result.output += chunk.data();
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}

TEST(Hvctl, TimeOfACityInSummer)
{
    FixtureFolder folder;
    const Result result = Hvctl("time Sydney --utc 2026-01-15T00:30:00Z");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "place: Sydney, New South Wales\n"
                             "country: Australia\n"
                             "local: 2026-01-15 11:30\n"
                             "offset: +11\n"
                             "dst: yes\n"
                             "dst-start: 2025-10-05 02:00\n"
                             "dst-end: 2026-04-05 02:00\n"
                             "sunrise: 05:59\n"
                             "sunset: 20:09\n"
                             "daylength: 14h 09m\n");
}

TEST(Hvctl, ZonesAndUnknownNames)
{
    FixtureFolder folder;
    const Result zone = Hvctl("time CET --utc 2026-07-01T12:00:00Z");
    EXPECT_EQ(zone.status, 0);
    EXPECT_NE(zone.output.find("local: 2026-07-01 13:00\noffset: +01\ndst: no\n"), std::string::npos) << zone.output;

    const Result unknown = Hvctl("time Sidney");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("  Sydney\n"), std::string::npos) << unknown.output;

    const Result counts = Hvctl("db");
    EXPECT_EQ(counts.status, 0);
    EXPECT_NE(counts.output.find("countries: 4\nregions: 4\ncities: 9\nzones: 4\nrules: 4\n"), std::string::npos)
        << counts.output;
}
