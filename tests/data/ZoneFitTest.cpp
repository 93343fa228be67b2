/*
 * Exercises zone fitting, which has four parts. ParseOffsetTimeline reads a window of UTC instants
 * with offsets in minutes, and DeriveZoneRule turns a POSIX footer into a rule. FitZoneRule picks
 * the rule that best matches the window and reports its mismatched hours, and CRuleClock computes
 * offsets from rule texts. Utc and Footer wrap the parsers so that a parse failure is reported
 * through EXPECT and returns 0 or a default rule.
 */
#include "ZoneFit.h"

#include <gtest/gtest.h>

namespace {

long long Utc(const char* text)
{
    long long seconds = 0;
    EXPECT_TRUE(ParseUtcMinute(text, seconds)) << text;
    return seconds;
}

ZoneRule Footer(const char* footer)
{
    ZoneRule rule;
    EXPECT_TRUE(DeriveZoneRule(footer, rule)) << footer;
    return rule;
}

}

TEST(ZoneFit, TimelinesAreReadOrRefused)
{
    const long long end = Utc("2027-12-13");
    OffsetTimeline timeline;
    ASSERT_TRUE(ParseOffsetTimeline("2026-12-13T00:00Z=-240,2027-11-07T05:00Z=-300", end, timeline));
    EXPECT_EQ(timeline.Start(), Utc("2026-12-13T00:00Z"));
    EXPECT_EQ(timeline.OffsetAt(Utc("2027-11-07T04:59Z")), -240);
    EXPECT_EQ(timeline.OffsetAt(Utc("2027-11-07T05:00Z")), -300);

    // These inputs are refused: empty text, a missing or non-numeric offset, two entries at one
    // instant, month 13, an instant past end, and a time without Z.
    for (const char* bad : { "", "2026-12-13T00:00Z", "2026-12-13T00:00Z=", "2026-12-13T00:00Z=x",
                             "2026-12-13T00:00Z=60,2026-12-13T00:00Z=120", "2026-13-01T00:00Z=0",
                             "2028-01-01T00:00Z=0", "2026-12-13T00:00=0" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseOffsetTimeline(bad, end, timeline));
    }
}

TEST(ZoneFit, TheRuleOfTheMonthsAheadWins)
{
    struct Row {
        const char* what;
        const char* footer;
        const char* window;
        long long mismatched;  // hours the chosen rule is still wrong
        int standard;
        const char* start;     // "" without daylight saving
        const char* end;
    };
    // Cuba's start is the window's first instant in local standard time, 2026-12-13T00:00Z at
    // -300, which is 12 Dec 19:00. Lord Howe's 4369 hours run from 2027-04-03T15:00Z to
    // 2027-10-02T16:00Z, 182 days plus one hour, while +11 is wrong.
    const Row rows[] = {
        { "the footer fits: kept", "CET-1CEST,M3.5.0,M10.5.0/3",
          "2026-12-13T00:00Z=60,2027-03-28T01:00Z=120,2027-10-31T01:00Z=60", 0, 60, "LastSunMar 02:00", "LastSunOct 02:00" },
        // Cuba stays on summer time through the winter, then its yearly rule takes over.
        { "summer time until November", "CST5CDT,M3.2.0/0,M11.1.0/1", "2026-12-13T00:00Z=-240,2027-11-07T05:00Z=-300", 0,
          -300, "12Dec 19:00", "FirstSunNov 00:00" },
        { "a country gives up its saving", "EST5EDT,M3.2.0,M11.1.0", "2026-12-13T00:00Z=-300", 0, -300, "", "" },
        // 30 minutes of saving cannot be said: the offset of most of the hours is kept all year.
        { "inexpressible", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
          "2026-12-13T00:00Z=660,2027-04-03T15:00Z=630,2027-10-02T16:00Z=660", 4369, 660, "", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OffsetTimeline timeline;
        ASSERT_TRUE(ParseOffsetTimeline(row.window, Utc("2027-12-13"), timeline));
        // Starting at -1 means a FitZoneRule that never sets the count fails the comparison.
        long long mismatched = -1;
        const ZoneRule rule = FitZoneRule(Footer(row.footer), timeline, mismatched);
        EXPECT_EQ(mismatched, row.mismatched);
        // MismatchedHours recounts the hours from the chosen rule alone, and the two counts must
        // agree.
        EXPECT_EQ(MismatchedHours(rule, timeline), row.mismatched);
        EXPECT_EQ(rule.standardOffset, row.standard);
        EXPECT_EQ(rule.hasDaylight, *row.start != '\0');
        EXPECT_EQ(rule.startText, row.start);
        EXPECT_EQ(rule.endText, row.end);
    }
}

TEST(ZoneFit, TheClockResolvesItsPeriodByTheLocalMonth)
{
    // Sydney: a southern rule read across the new year; the end instant counts as summer.
    CRuleClock sydney(600, "FirstSunOct 02:00", "FirstSunApr 02:00");
    // January is summer in the south: 600 standard minutes plus 60.
    EXPECT_EQ(sydney.OffsetAt(Utc("2027-01-15T00:00Z")), 660);
    EXPECT_EQ(sydney.OffsetAt(Utc("2027-06-15T00:00Z")), 600);
    bool atEnd = false;
    // 16:00Z at +10 standard is 02:00 local on 4 April, the first Sunday; the end instant still
    // reads as summer and sets atEnd.
    EXPECT_EQ(sydney.OffsetAt(Utc("2027-04-03T16:00Z"), &atEnd), 660); // 4 April 02:00 standard time
    EXPECT_TRUE(atEnd);
    // 16:30Z is 02:30 standard on 4 October, after the first Sunday (3 October), so the clock
    // reads summer.
    EXPECT_EQ(sydney.OffsetAt(Utc("2027-10-03T16:30Z")), 660);
    // Empty rule texts give a fixed clock at the standard offset.
    CRuleClock standard(-300, "", "");
    EXPECT_EQ(standard.OffsetAt(Utc("2027-07-01T00:00Z")), -300);
}

TEST(ZoneFit, MismatchesComeAsDaySpans)
{
    OffsetTimeline timeline;
    ASSERT_TRUE(ParseOffsetTimeline("2026-12-13T00:00Z=-240,2027-11-07T05:00Z=-300", Utc("2027-12-13"), timeline));
    std::string spans;
    // The footer reads -300 while the window holds -240 until the footer's switch on 14 March at
    // 00:00 local, which is 05:00Z: 91 days × 24 hours + 5 hours = 2189.
    EXPECT_EQ(MismatchedHours(Footer("CST5CDT,M3.2.0/0,M11.1.0/1"), timeline, &spans), 2189);
    EXPECT_EQ(spans, "2026-12-13..2027-03-14");
}
