/*
 * Compiles the test source tree, loads the zone database and runs the time checker over whole
 * years, comparing each city's program clock with its zone hour by hour. The first suite reads the
 * city list and report from the side files that WriteSideFiles writes. The second hands the
 * checker one edited city through SetCities before Run. Compile must succeed before any data or
 * side file is written.
 */
#include "CTimeChecker.h"

#include "data/SourceTree.h"

#include <gtest/gtest.h>

TEST(CTimeChecker, FindsTheZoneTheRulesCannotExpress)
{
    TempFolder folder;
    WriteSourceTree(folder);
    CWorldCompiler compiler;
    ASSERT_TRUE(compiler.Compile(folder.Path() + "src/")) << compiler.Error();
    ASSERT_TRUE(compiler.WriteDataFiles(folder.Path() + "data/"));
    ASSERT_TRUE(compiler.WriteSideFiles(folder.Path()));
    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());

    CTimeChecker checker;
    ASSERT_TRUE(checker.LoadSideFiles(folder.Path() + "cityzones.tsv", folder.Path() + "daylight-report.tsv"));
    checker.Run(db, { 2025, 2026 });

    // 2025 and 2026 each have 365 days, so 8760 hours each, and nineteen cities over both years
    // give 19 × 17520 hours.
    const long long hours = 8760 + 8760;
    EXPECT_EQ(checker.CityHours(), 19 * hours); // 20 listed, Hamburg's second record left out
    EXPECT_EQ(checker.Missing(), 0u);
    const auto zones = checker.Mismatches();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].zone, kLordHowe);
    // Lord Howe gains 30 minutes in summer, the program 60: wrong through each summer.
    EXPECT_GT(zones[0].mismatched, 2500);
    EXPECT_LT(zones[0].mismatched, 2 * 4400);
    EXPECT_EQ(checker.Mismatched(), zones[0].mismatched);
    EXPECT_NE(checker.Reason(zones[0]).find("30 minutes"), std::string::npos);
    // firstMismatch is readable text naming both offsets, so it is checked by substring and the
    // wording around it may change.
    EXPECT_NE(zones[0].firstMismatch.find("program +11:30, IANA +11"), std::string::npos) << zones[0].firstMismatch;
}

TEST(CTimeChecker, SeesARuleThatDisagreesWithItsZone)
{
    // Berlin's city list entry claims New York's zone: every hour is off by 6 hours.
    TempFolder folder;
    WriteSourceTree(folder);
    CWorldCompiler compiler;
    ASSERT_TRUE(compiler.Compile(folder.Path() + "src/"));
    ASSERT_TRUE(compiler.WriteDataFiles(folder.Path() + "data/"));
    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());

    std::vector<CWorldCompiler::CityZone> cities;
    // Each compiled city is copied, and only Berlin is kept, with its country, ordinal and name as
    // compiled and its zone replaced by New York's TZ string.
    for (CWorldCompiler::CityZone city : compiler.CityZones()) {
        if (city.name == "Berlin")
            cities.push_back({ city.country, city.ordinal, city.name, "EST5EDT,M3.2.0,M11.1.0" });
    }
    ASSERT_EQ(cities.size(), 1u);
    CTimeChecker checker;
    checker.SetCities(cities);
    checker.Run(db, { 2026 });
    // One city over 2026's 8760 hours, and every hour mismatches because CET and EST5EDT are
    // always at least five hours apart.
    EXPECT_EQ(checker.CityHours(), 8760);
    EXPECT_EQ(checker.Mismatched(), 8760);
    // An empty Reason separates this wrong-zone case from Lord Howe, whose Reason names the 30
    // minutes.
    EXPECT_TRUE(checker.Reason(checker.Mismatches().at(0)).empty());
}
