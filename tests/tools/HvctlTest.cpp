// hvctl run as a program on the fixture world.

#include "CPlaceList.h"

#include "CMemBuffer.h"

#include "support/FixtureDatabase.h"
#include "support/TempFolder.h"
#include "tools/RunHvctl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

TEST(Hvctl, TimeOfACityInSummer)
{
    FixtureFolder folder;
    // 00:30 UTC plus 11 hours is 11:30. The daylight period is the one that began in October 2025,
    // matching ResolveDaylightPeriod's southern case.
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
    // A zone reports its fixed offset with no daylight time, even in July.
    EXPECT_NE(zone.output.find("local: 2026-07-01 13:00\noffset: +01\ndst: no\n"), std::string::npos) << zone.output;

    // A name that is not found gives status 1 and a suggestion indented by two spaces.
    const HvctlResult unknown = Hvctl("time Sidney");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("  Sydney\n"), std::string::npos) << unknown.output;

    const HvctlResult counts = Hvctl("db");
    EXPECT_EQ(counts.status, 0);
    // These counts are those of the fixture world, so a change to FixtureWorld changes them.
    EXPECT_NE(counts.output.find("countries: 4\nregions: 4\ncities: 9\nzones: 4\nrules: 4\n"), std::string::npos)
        << counts.output;
}

namespace {

// The fixture world with names people type without their accents.
CTimeZoneDBWriter AccentedWorld()
{
    CTimeZoneDBWriter w = FixtureWorld();
    // The size is read before each push_back, so it is the index of the country being added.
    const WORD brazil = WORD(w.countries.size());
    w.countries.push_back({ "Brazil", "BR", "55" });
    const WORD costaRica = WORD(w.countries.size());
    w.countries.push_back({ "Costa Rica", "CR", "506" });
    const WORD iceland = WORD(w.countries.size());
    w.countries.push_back({ "Iceland", "IS", "354" });
    w.cities.push_back({ "São Paulo", brazil, NO_REGION, -180, -23.55f, -46.63f, false });
    w.cities.push_back({ "San Jose", WORD(kUnitedStates), NO_REGION, -480, 37.34f, -121.89f, false });
    w.cities.push_back({ "San José", costaRica, NO_REGION, -360, 9.93f, -84.08f, true });
    w.cities.push_back({ "Reykjavík", iceland, NO_REGION, 0, 64.14f, -21.9f, true });
    return w;
}

// The "place:" lines of hvctl time's answer.
std::string Places(const std::string& output)
{
    std::string places;
    // Each "place: " line adds the rest of that line (after the 7-character prefix) followed by
    // ";". For example, "place: Berlin\n" gives "Berlin;", and output with no such line gives "".
    for (std::size_t at = output.find("place: "); at != std::string::npos; at = output.find("place: ", at + 1))
        places += output.substr(at + 7, output.find('\n', at) - at - 7) + ";";
    return places;
}

}

TEST(Hvctl, NamesAsPeopleTypeThem)
{
    FixtureFolder folder;
    // Rewrite replaces the fixture world's data with AccentedWorld before any run.
    folder.Rewrite(AccentedWorld());
    struct Row {
        const char* args;
        int status;
        const char* places;
    };
    // Unaccented or differently cased input finds the accented name. --country narrows the matches
    // to one, and a name with no close match gives status 1 and no place lines.
    const Row rows[] = {
        { "time \"Sao Paulo\"", 0, "São Paulo;" },
        { "time reykjavik", 0, "Reykjavík;" },
        { "time \"São Paulo\"", 0, "São Paulo;" },
        { "time \"san jose\"", 0, "San José;San Jose;" }, // folded: both, the capital first
        { "time \"San Jose\"", 0, "San Jose;" },          // an exact name wins
        { "time \"SAN JOSE\" --country \"costa rica\"", 0, "San José;" },
        { "time Москва", 1, "" },
    };
    for (const Row& row : rows) {
        const HvctlResult result = Hvctl(row.args);
        EXPECT_EQ(result.status, row.status) << row.args << "\n" << result.output;
        EXPECT_EQ(Places(result.output), row.places) << row.args;
    }
    // Nothing like it: no suggestions at all rather than unrelated names.
    EXPECT_EQ(Hvctl("time Москва").output, "hvctl: no city or zone named \"Москва\"\n");
    // One dropped letter still gets Reykjavík as a suggestion.
    EXPECT_NE(Hvctl("time Reykjavk").output.find("Closest:\n  Reykjavík\n"), std::string::npos);

    const HvctlResult city = Hvctl("db --city \"sao paulo\"");
    EXPECT_EQ(city.status, 0);
    EXPECT_EQ(city.output.rfind("city: São Paulo\ncountry: Brazil\n", 0), 0u) << city.output;
    const HvctlResult country = Hvctl("db --country iceland");
    EXPECT_EQ(country.status, 0);
    EXPECT_NE(country.output.find("Reykjavík"), std::string::npos) << country.output;
    // A country that is not found gives status 1 with the closest country name.
    const HvctlResult unknown = Hvctl("db --country Brasil");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("Closest:\n  Brazil\n"), std::string::npos) << unknown.output;
}

TEST(Hvctl, ScreenshotInAnotherLanguage)
{
    FixtureFolder folder;
    // --lang takes a number, so a language name is refused with 2.
    EXPECT_EQ(Hvctl("screenshot --lang English --out " + folder.Path() + "x.png").status, 2);
    const HvctlResult shot = Hvctl("screenshot --lang 1033 --out " + folder.Path() + "en.png");
    EXPECT_EQ(shot.status, 0) << shot.output;
    EXPECT_FALSE(folder.ReadFile("en.png").empty());
}

namespace {

// The program folder's place list: Berlin alone.
void WriteBerlin()
{
    CPlaceList places;
    // Only countryIndex is set before the list takes ownership of the place through the
    // unique_ptr.
    auto berlin = std::make_unique<CCityPlace>();
    berlin->countryIndex = WORD(kGermany);
    places.AddPlace(std::move(berlin));
}

}

TEST(Hvctl, AScreenshotChangesNoUserFile)
{
    FixtureFolder folder;
    WriteBerlin();
    struct stat before {};
    // The inode is recorded so that a save which replaces the file is caught; the byte comparison
    // catches a write in place.
    ASSERT_EQ(stat(folder.Data("localDB.dat").c_str(), &before), 0);
    const std::string bytes = folder.ReadFile("data/localDB.dat");
    const HvctlResult shot = Hvctl("screenshot --out " + folder.Path() + "shot.png");
    EXPECT_EQ(shot.status, 0) << shot.output;
    struct stat after {};
    ASSERT_EQ(stat(folder.Data("localDB.dat").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino); // not replaced by a save
    EXPECT_EQ(folder.ReadFile("data/localDB.dat"), bytes);
}

TEST(Hvctl, ScreenshotAfterKeysThatOpenAMenuAndAPage)
{
    FixtureFolder folder;
    WriteBerlin();
    // The Menu key, then Information: the picture is taken with the page open.
    const HvctlResult page = Hvctl("screenshot --keys \"SoftRight Down Down Down Down Return wait:100\" --out " +
                                   folder.Path() + "info.png");
    EXPECT_EQ(page.status, 0) << page.output;
    EXPECT_FALSE(folder.ReadFile("info.png").empty());
    EXPECT_EQ(Hvctl("screenshot --keys \"SoftRight Jump\" --out " + folder.Path() + "x.png").status, 2);
    EXPECT_EQ(Hvctl("screenshot --keys \"tap:12\" --out " + folder.Path() + "x.png").status, 2);
}

TEST(Hvctl, CheckTimeComparesOnlyWithTheDataTzdata)
{
    FixtureFolder folder;
    CMemBuffer version;
    // The version file is a text line followed by two floats; the tzdata version named in the text
    // is what gets compared.
    version.write_string("2026-12-13 tzdata 2026f-0+deb12u1");
    version.write_float(261215.f);
    version.write_float(261215.f);
    ASSERT_TRUE(version.save_buffer(folder.WideData("version50.dat").c_str(), int(version.currPosition())));
    folder.WriteFile("cityzones.tsv", "country\tordinal\tname\tzone\n2\t0\tBerlin\tUTC\n");
    std::filesystem::create_directories(folder.Path() + "zoneinfo");
    folder.WriteFile("zoneinfo/tzdata.zi", "# version 2025b\n");
    // TZDIR points the check at the test's zoneinfo, whose header names a different tzdata
    // version.
    setenv("TZDIR", (folder.Path() + "zoneinfo").c_str(), 1);
    const std::string files = " --zones " + folder.Path() + "cityzones.tsv --report " + folder.Path() + "none.tsv";

    // A version mismatch gives status 1 unless --any-tzdata is passed.
    const HvctlResult refused = Hvctl("check-time --from 2026-12-13T00:00:00Z --months 1" + files);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("built from tzdata 2026f but the zoneinfo is tzdata 2025b"), std::string::npos)
        << refused.output;

    const HvctlResult anyway = Hvctl("check-time --from 2026-12-13T00:00:00Z --months 1 --any-tzdata" + files);
    // TZDIR is unset once the last run that needs it is done.
    unsetenv("TZDIR");
    EXPECT_EQ(anyway.status, 0);
    EXPECT_NE(anyway.output.find("data built from tzdata 2026f; comparing with the zoneinfo of " + folder.Path()
                                 + "zoneinfo, tzdata 2025b\n"),
              std::string::npos)
        << anyway.output;
    // 744 is 31 days times 24 hours for the one city in cityzones.tsv.
    EXPECT_NE(anyway.output.find("checked 744 city-hours"), std::string::npos) << anyway.output; // 31 days of Berlin

    // An unknown --year option, zero months and an unreadable --from each give 2.
    EXPECT_EQ(Hvctl("check-time --year 2027 --months 3").status, 2);
    EXPECT_EQ(Hvctl("check-time --months 0").status, 2);
    EXPECT_EQ(Hvctl("check-time --from yesterday").status, 2);
}
