// hvctl run as a program on the fixture world.

#include "support/FixtureDatabase.h"
#include "support/TempFolder.h"
#include "tools/RunHvctl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(Hvctl, TimeOfACityInSummer)
{
    FixtureFolder folder;
    const HvctlResult result = Hvctl("time Sydney --utc 2026-01-15T00:30:00Z");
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
    const HvctlResult zone = Hvctl("time CET --utc 2026-07-01T12:00:00Z");
    EXPECT_EQ(zone.status, 0);
    EXPECT_NE(zone.output.find("local: 2026-07-01 13:00\noffset: +01\ndst: no\n"), std::string::npos) << zone.output;

    const HvctlResult unknown = Hvctl("time Sidney");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("  Sydney\n"), std::string::npos) << unknown.output;

    const HvctlResult counts = Hvctl("db");
    EXPECT_EQ(counts.status, 0);
    EXPECT_NE(counts.output.find("countries: 4\nregions: 4\ncities: 9\nzones: 4\nrules: 4\n"), std::string::npos)
        << counts.output;
}
