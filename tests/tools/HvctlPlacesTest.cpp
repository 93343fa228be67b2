// hvctl places and hvctl search on the fixture world.

#include "support/FixtureDatabase.h"
#include "tools/RunHvctl.h"

#include <gtest/gtest.h>

TEST(HvctlPlaces, AddListSelectRemove)
{
    FixtureFolder folder;
    // The list starts empty. Each add of a single match succeeds, and the place added last is the
    // one selected (3*).
    EXPECT_EQ(Hvctl("places list").output, "");
    EXPECT_EQ(Hvctl("places add Berlin").status, 0);
    EXPECT_EQ(Hvctl("places add-zone CET").status, 0);
    const HvctlResult user = Hvctl("places add-user \"Москва-Сити\" --offset 180 --lat 55.75 --lon 37.54 --country Germany");
    EXPECT_EQ(user.status, 0) << user.output;
    EXPECT_EQ(Hvctl("places add Portland --country \"United States\"").status, 2); // three of them
    EXPECT_EQ(Hvctl("places add \"Portland, Oregon\"").status, 0);
    // The columns are index (with * when selected), kind, name, country or region, offset at the
    // given instant and daylight. The user place is entered at +180 minutes and shows +04 in July.
    EXPECT_EQ(Hvctl("places list --utc 2026-07-01T12:00:00Z").output,
              "0\tcity\tBerlin\tGermany\t+02\tyes\n"
              "1\tzone\tCET\tEurope\t+01\tno\n"
              "2\tuser\tМосква-Сити\tGermany\t+04\tyes\n" // takes its country's rule

              "3*\tcity\tPortland\tOregon\t-07\tyes\n");
    // Removing index 0 after selecting 1 moves CET to index 0 and keeps it selected.
    EXPECT_EQ(Hvctl("places select 1").status, 0);
    EXPECT_EQ(Hvctl("places remove 0").status, 0);
    EXPECT_EQ(Hvctl("places list").output.substr(0, 14), "0*\tzone\tCET\tEu");
}

TEST(HvctlPlaces, RefusedInputLeavesTheFileAsItWas)
{
    FixtureFolder folder;
    ASSERT_EQ(Hvctl("places add Berlin").status, 0);
    const std::string before = folder.ReadFile("data/localDB.dat");
    // An offset of 721, a latitude of 91 and a longitude of 180 are out of range, and a missing
    // --country, an index past the end, a negative index, an unknown option and an unknown verb
    // are all refused. Each gives status 2 and a message, and localDB.dat keeps its bytes.
    const char* refused[] = {
        "places add Atlantis",
        "places add-zone XYZ",
        "places add-user Town --offset 721 --lat 1 --lon 1 --country Germany",
        "places add-user Town --offset 5a --lat 1 --lon 1 --country Germany",
        "places add-user Town --offset 60 --lat 91 --lon 1 --country Germany",
        "places add-user Town --offset 60 --lat 1 --lon 180 --country Germany",
        "places add-user Town --offset 60 --lat 1 --lon 1",
        "places remove 1",
        "places select -1",
        "places list --all",
        "places rename 0",
    };
    for (const char* args : refused) {
        const HvctlResult result = Hvctl(args);
        EXPECT_EQ(result.status, 2) << args << "\n" << result.output;
        EXPECT_FALSE(result.output.empty()) << args;
        EXPECT_EQ(folder.ReadFile("data/localDB.dat"), before) << args;
    }
}

TEST(HvctlSearch, WordsFoundAsTheyAreTyped)
{
    FixtureFolder folder;
    // The search ignores case ("BER"). --limit caps the number of lines, and no match gives status
    // 1.
    EXPECT_EQ(Hvctl("search port").output, "Portland, Oregon, United States\nPortland, United States\n");
    // Capitals first, then database order.
    EXPECT_EQ(Hvctl("search b").status, 1); // one character is no search
    EXPECT_EQ(Hvctl("search BER").output, "Berlin, Germany\n");
    EXPECT_EQ(Hvctl("search ca --limit 1").output, "Canberra, New South Wales, Australia\n");
    EXPECT_EQ(Hvctl("search zzz").status, 1);
}
