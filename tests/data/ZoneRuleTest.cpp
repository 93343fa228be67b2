#include "ZoneRule.h"

#include "ZoneTime.h"

#include <gtest/gtest.h>

TEST(DeriveZoneRule, FooterForms)
{
    struct Row {
        const char* footer;
        int offset;
        const char* start; // "" without daylight saving
        const char* end;
        bool exact;
    };
    const Row rows[] = {
        { "<+0545>-5:45", 345, "", "", true },
        { "CET-1CEST,M3.5.0,M10.5.0/3", 60, "LastSunMar 02:00", "LastSunOct 02:00", true },
        { "EST5EDT,M3.2.0,M11.1.0", -300, "SecondSunMar 02:00", "FirstSunNov 01:00", true },
        { "AEST-10AEDT,M10.1.0,M4.1.0/3", 600, "FirstSunOct 02:00", "FirstSunApr 02:00", true },
        // Dublin: standard time in summer, negative saving in winter; normalised.
        { "IST-1GMT0,M10.5.0,M3.5.0/1", 0, "LastSunMar 01:00", "LastSunOct 01:00", true },
        // Hours past 24:00 move to a later weekday: 4th Thursday at 50:00 is Saturday 02:00.
        { "EET-2EEST,M3.4.4/50,M10.4.4/50", 120, "FirstSatAfter24Mar 02:00", "FirstSatAfter24Oct 01:00", true },
        { "XST3XDT,M3.4.4/26,M10.5.0", -180, "FirstFriAfter23Mar 02:00", "LastSunOct 01:00", true },
        // Negative hours move to the day before: last Sunday at -01:00 is Saturday 23:00.
        { "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", -120, "FirstSatAfter24Mar 23:00", "FirstSatAfter24Oct 23:00", true },
        { "<-04>4<-03>,M9.1.6/24,M4.1.6/24", -240, "FirstSunAfter02Sep 00:00", "FirstSatApr 23:00", true },
        { "EET-2EEST,M4.5.5/0,M10.5.4/24", 120, "LastFriApr 00:00", "LastThuOct 23:00", true },
        { "XST-2XDT,J60/0,J300/1", 120, "01Mar 00:00", "27Oct 00:00", true },
        // Not expressible: 30- and 120-minute saving; a last weekday of February moved a day.
        { "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 630, "FirstSunOct 02:00", "FirstSunApr 01:30", false },
        { "<+00>0<+02>-2,M3.5.0/1,M10.5.0/3", 0, "LastSunMar 01:00", "LastSunOct 01:00", false },
        { "XST-2XDT,M2.5.0/-1,M10.5.0", 120, "LastSunFeb 00:00", "LastSunOct 01:00", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.footer);
        ZoneRule rule;
        ASSERT_TRUE(DeriveZoneRule(row.footer, rule));
        EXPECT_EQ(rule.standardOffset, row.offset);
        EXPECT_EQ(rule.hasDaylight, *row.start != '\0');
        EXPECT_EQ(rule.startText, row.start);
        EXPECT_EQ(rule.endText, row.end);
        EXPECT_EQ(rule.exact, row.exact) << rule.reason;
        EXPECT_EQ(rule.reason.empty(), row.exact);
    }
}

TEST(DeriveZoneRule, MovedDatesAgreeWithTheFooterEveryYear)
{
    // The 4th Thursday of March at 50:00 is two days later at 02:00, whatever the year.
    ZoneRule rule;
    ASSERT_TRUE(DeriveZoneRule("EET-2EEST,M3.4.4/50,M10.4.4/50", rule));
    for (int year = 2024; year <= 2040; ++year) {
        SYSTEMTIME start {};
        ASSERT_TRUE(ParseTransition(rule.startText, year, start));
        SYSTEMTIME thursday {};
        ASSERT_TRUE(ParseTransition("FouthThuMar 00:00", year, thursday));
        EXPECT_EQ(start.wDay, thursday.wDay + 2) << year;
        EXPECT_EQ(start.wDayOfWeek, 6) << year;
    }
}

TEST(DeriveZoneRule, RejectsWhatIsNotATzString)
{
    ZoneRule rule;
    for (const char* footer : { "", "Europe/Berlin", "CET", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0" })
        EXPECT_FALSE(DeriveZoneRule(footer, rule)) << footer;
}
