/*
 * Tests three helpers: ParseTransition, ResolveDaylightPeriod and FormatUtcOffset. ParseTransition
 * turns a rule text and a year into a SYSTEMTIME, covering ordinal-weekday-month forms, "…After"
 * forms, fixed dates, the time part and malformed text. ResolveDaylightPeriod is run on a database
 * loaded from the fixture folder; it picks the start and end instants for a place and a month,
 * with northern and southern rules and places that have no daylight time. FormatUtcOffset turns a
 * signed count of minutes into offset text.
 */
#include "ZoneTime.h"

#include "CTimeZoneDB.h"
#include "support/FixtureDatabase.h"
#include "support/TempFolder.h"

#include "support/TimeValues.h"

#include <gtest/gtest.h>

TEST(ParseTransition, Forms)
{
    struct Row {
        const char* text;
        int year;
        int month, day, hour, minute;
    };
    // The "After" form counts from the named day itself. In 2010, 8 March is a Monday, so the next
    // Sunday is 14 March. In 2026, 8 March is a Sunday and is taken as it is.
    const Row rows[] = {
        { "LastSunMar 02:00", 2010, 3, 28, 2, 0 },
        { "LastSunMar 02:00", 2026, 3, 29, 2, 0 },
        { "LastSunAug 02:00", 2026, 8, 30, 2, 0 },      // August 2026 has five Sundays: the fifth
        { "LastSunDec 02:00", 2026, 12, 27, 2, 0 },     // stays in the given year
        { "FirstSunApr 03:00", 2026, 4, 5, 3, 0 },
        { "SecondSunMar 02:00", 2026, 3, 8, 2, 0 },
        { "ThirdFriOct 23:59", 2026, 10, 16, 23, 59 },
        { "FouthThuNov 00:00", 2026, 11, 26, 0, 0 },
        { "FirstSunAfter08Mar 02:00", 2010, 3, 14, 2, 0 },
        { "FirstSunAfter08Mar 02:00", 2026, 3, 8, 2, 0 }, // day 8 is itself a Sunday
        { "SecondSunAfter08Mar 02:00", 2010, 3, 14, 2, 0 }, // the ordinal does not count
        { "FirstFriAfter23Mar 02:00", 2026, 3, 27, 2, 0 },
        { "FirstSunAfter30Apr 02:00", 2026, 5, 1, 2, 0 }, // the walk leaves April: 1 May
        { "FirstSunAfter31Dec 02:00", 2026, 1, 1, 2, 0 }, // ... and the year (checked below)
        { "25Dec 00:00", 2026, 12, 25, 0, 0 },
        { "01Apr-02x30", 2026, 4, 1, 2, 30 },            // separators of any value
        { "29Feb 12:00", 2024, 2, 29, 12, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " " + std::to_string(row.year));
        SYSTEMTIME t {};
        ASSERT_TRUE(ParseTransition(row.text, row.year, t));
        EXPECT_EQ(t.wMonth, row.month);
        EXPECT_EQ(t.wDay, row.day);
        EXPECT_EQ(t.wHour, row.hour);
        EXPECT_EQ(t.wMinute, row.minute);
        // Only hours and minutes come from the text, so seconds and milliseconds must be zeroed.
        EXPECT_EQ(t.wSecond, 0);
        EXPECT_EQ(t.wMilliseconds, 0);
    }
    // The year is checked apart from the table: a walk past 31 December sets wYear to the next
    // year, and wDayOfWeek is 0 for a Sunday.
    SYSTEMTIME t {};
    ASSERT_TRUE(ParseTransition("FirstSunAfter31Dec 02:00", 2026, t));
    EXPECT_EQ(t.wYear, 2027);
    ASSERT_TRUE(ParseTransition("LastSunMar 02:00", 2010, t));
    EXPECT_EQ(t.wYear, 2010);
    EXPECT_EQ(t.wDayOfWeek, 0);
}

TEST(ParseTransition, RejectsTextsOutsideTheNotation)
{
    // The day and the hour must both have two digits ("1Jan", "2:00"). Hours run 0 to 23 and
    // minutes 0 to 59. The day must exist in the given year: 2026 has no 29 February. A text with
    // no time part is refused.
    const char* bad[] = { "", "Last", "LastSun", "LastXyzMar 02:00", "LastSunMaz 02:00", "LastSunMar",
                          "LastSunMar 2:00", "LastSunMar 24:00", "LastSunMar 02:60", "32Jan 00:00",
                          "00Jan 00:00", "29Feb 00:00", "31Apr 00:00", "FirstSunAfter 02:00",
                          "FirstSunAfterXXMar 02:00", "1Jan 00:00" };
    for (const char* text : bad) {
        SYSTEMTIME t {};
        EXPECT_FALSE(ParseTransition(text, 2026, t)) << '"' << text << '"';
    }
}

TEST(ResolveDaylightPeriod, NorthernAndSouthernRules)
{
    FixtureFolder folder;
    CTimeZoneDB db;
    // Load takes no path; it runs after the fixture folder is set up.
    ASSERT_TRUE(db.Load());

    struct Row {
        const char* what;
        unsigned country;
        WORD region;
        const char* city;
        int year, month;
        std::uint64_t start, end;
    };
    // Northern rules give the same year's period whatever the month. For Sydney, January to April
    // take the period that began the October before, and May onwards take the one that starts this
    // October. For Austin the end time is 01:00, while the start time is 02:00.
    const Row rows[] = {
        { "Berlin", kGermany, NO_REGION, "Berlin", 2026, 7,
          Instant(2026, 3, 29, 2, 0), Instant(2026, 10, 25, 2, 0) },
        { "Berlin in January", kGermany, NO_REGION, "Berlin", 2026, 1,
          Instant(2026, 3, 29, 2, 0), Instant(2026, 10, 25, 2, 0) },
        // Sydney: start in October, end in April.
        { "Sydney read in February", kAustralia, kNSW, "Sydney", 2026, 2,
          Instant(2025, 10, 5, 2, 0), Instant(2026, 4, 5, 2, 0) },
        { "Sydney read in April", kAustralia, kNSW, "Sydney", 2026, 4,
          Instant(2025, 10, 5, 2, 0), Instant(2026, 4, 5, 2, 0) },
        { "Sydney read in November", kAustralia, kNSW, "Sydney", 2026, 11,
          Instant(2026, 10, 4, 2, 0), Instant(2027, 4, 4, 2, 0) },
        { "Sydney read in May", kAustralia, kNSW, "Sydney", 2026, 5,
          Instant(2026, 10, 4, 2, 0), Instant(2027, 4, 4, 2, 0) },
        { "Austin", kUnitedStates, kTexas, "Austin", 2026, 12,
          Instant(2026, 3, 8, 2, 0), Instant(2026, 11, 1, 1, 0) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const DaylightPeriod period = ResolveDaylightPeriod(db, row.country, row.region, row.city, row.year, row.month);
        ASSERT_TRUE(period.hasDaylight);
        EXPECT_EQ(period.start, row.start);
        EXPECT_EQ(period.end, row.end);
    }

    // A Queensland city, and a US city with NO_REGION, both resolve to no daylight time.
    EXPECT_FALSE(ResolveDaylightPeriod(db, kAustralia, kQueensland, "Brisbane", 2026, 7).hasDaylight);
    EXPECT_FALSE(ResolveDaylightPeriod(db, kUnitedStates, NO_REGION, "Washington", 2026, 7).hasDaylight);
}

TEST(ResolveDaylightPeriod, UnreadableRuleTextGivesNoDaylight)
{
    TempFolder folder;
    CTimeZoneDBWriter world = FixtureWorld();
    // Rule 0 is the one Berlin uses, as the last line shows. A weekday ParseTransition cannot read
    // turns the whole period into "no daylight" rather than an error.
    world.rules[0].startText = "LastSonMar 02:00";
    ASSERT_TRUE(world.WriteFiles(folder.WidePath() + L"data/"));
    CTimeZoneDB db;
    ASSERT_TRUE(db.Load());
    EXPECT_FALSE(ResolveDaylightPeriod(db, kGermany, NO_REGION, "Berlin", 2026, 7).hasDaylight);
}

TEST(FormatUtcOffset, Forms)
{
    struct Row {
        int minutes;
        const wchar_t* text;
    };
    // The sign is always written, and zero is "+00". A minute part appears only when it is not
    // zero. For example, 330 is 5 h 30 m, giving "+05:30", and -30 keeps its sign as "-00:30".
    const Row rows[] = { { 0, L"+00" }, { 180, L"+03" }, { 330, L"+05:30" }, { 345, L"+05:45" },
                         { -300, L"-05" }, { -570, L"-09:30" }, { -30, L"-00:30" }, { 30, L"+00:30" },
                         { -720, L"-12" }, { 720, L"+12" }, { 840, L"+14" }, { -59, L"-00:59" } };
    for (const Row& row : rows)
        EXPECT_EQ(FormatUtcOffset(row.minutes), row.text) << row.minutes;
}
