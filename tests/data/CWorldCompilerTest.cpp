/*
 * Checks the world compiler end to end: each suite writes the shared source tree, compiles it,
 * writes the data files and reads them back through CTimeZoneDB or CMemBuffer. CompiledTree does
 * that setup in its constructor and reports failures through EXPECT rather than by throwing. Its
 * helpers look countries, regions, cities and daylight rules up by name. Other suites edit one
 * source file before compiling, to check error reports, UTF-8 handling and the cutting of long
 * names. The last suite writes default places into a fixture folder twice.
 */
#include "CWorldCompiler.h"
#include "DefaultPlaces.h"
#include "CPlaceList.h"
#include "support/FixtureDatabase.h"

#include "CTimeZoneDB.h"
#include "data/SourceTree.h"

#include "CMemBuffer.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

namespace {

// Deriving from TempFolder lets Path, ReadFile and WideData address the compiled folder; compiler
// and db, declared below, are still constructed before this constructor body runs.
struct CompiledTree : TempFolder {
    CompiledTree()
    {
        WriteSourceTree(*this);
        // The steps run in order: data files come from a compiled world, and db is loaded only
        // after they are written, because the checks below expect the source tree's countries.
        EXPECT_TRUE(compiler.Compile(Path() + "src/")) << compiler.Error();
        EXPECT_TRUE(compiler.WriteDataFiles(Path() + "data/"));
        EXPECT_TRUE(db.Load());
    }

    // When the name is not found, the failed expectation is reported and 0 is returned, so the
    // calling test goes on with the first country.
    unsigned Country(const char* name)
    {
        unsigned index = 0;
        EXPECT_TRUE(db.FindCountry(name, index)) << name;
        return index;
    }

    // Resolves the city within a country and region, passing NO_REGION for countries without
    // regions, then fetches the record by the ordinal found; a failed lookup gives a default
    // CityInfo.
    CityInfo City(const char* country, const char* name, WORD region)
    {
        CityInfo city;
        unsigned ordinal = 0;
        const unsigned c = Country(country);
        EXPECT_TRUE(db.FindCity(name, c, region, ordinal)) << name;
        EXPECT_TRUE(db.GetCity(c, ordinal, city));
        return city;
    }

    // An unknown region name gives NO_REGION along with a failed expectation.
    WORD Region(const char* country, const char* name)
    {
        WORD region = NO_REGION;
        EXPECT_TRUE(db.FindRegion(name, Country(country), region)) << name;
        return region;
    }

    // "start .. end", or "" without a rule.
    std::string Rule(const char* country, const char* city, WORD region)
    {
        std::string start;
        std::string end;
        // For example, Hamburg gives "LastSunMar 02:00 .. LastSunOct 02:00" and Brisbane gives "".
        return db.FindDaylightRule(Country(country), region, city, start, end) ? start + " .. " + end : "";
    }

    CWorldCompiler compiler;
    CTimeZoneDB db;
};

// Reads a gzip file whole in 2048-byte blocks; a file that will not open gives an empty string,
// which the test's comparison then rejects.
std::string Gunzip(const std::string& path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    std::string bytes;
    char block[2048];
    // gzread returns 0 at the end and -1 on error, and both end the loop.
    for (int n; file && (n = gzread(file, block, sizeof block)) > 0;)
        bytes.append(block, std::size_t(n));
    if (file)
        gzclose(file);
    return bytes;
}

}

TEST(CWorldCompiler, CountriesInNameOrderWithTheirCodes)
{
    CompiledTree tree;
    // Åland Islands sorts first, so the order is not plain byte order: its leading Å is the UTF-8
    // byte 0xC3, which byte order would put after every ASCII letter.
    ASSERT_EQ(tree.db.CountryCount(), 4u);
    const char* order[] = { "Åland Islands", "Australia", "Germany", "United States" };
    for (unsigned c = 0; c < 4; ++c)
        EXPECT_EQ(tree.db.GetCountryName(c), order[c]);
    CountryInfo info;
    ASSERT_TRUE(tree.db.GetCountryInfo(0, info));
    EXPECT_EQ(info.countryCode, "AX");
    // The phone code keeps its hyphenated source text.
    EXPECT_EQ(info.phoneCode, "358-18");
}

TEST(CWorldCompiler, RegionsOnlyWhereCitiesDifferInOffsetOrRule)
{
    CompiledTree tree;
    // Australia (4 regions of cities) and the United States (4); Germany shares one rule.
    ASSERT_EQ(tree.db.RegionCount(), 8u);
    RegionInfo region;
    // heading comes from the heading column of regions.tsv, not from the region's name.
    ASSERT_TRUE(tree.db.GetRegion(tree.Region("United States", "Illinois"), region));
    EXPECT_EQ(region.heading, "IL, USA");
    // Germany has no regions, so Berlin's regionIndex stays NO_REGION.
    EXPECT_EQ(tree.City("Germany", "Berlin", NO_REGION).regionIndex, NO_REGION);

    const CityInfo lordHowe = tree.City("Australia", "Lord Howe", tree.Region("Australia", "New South Wales"));
    EXPECT_EQ(lordHowe.utcOffset, 630); // from its own zone, not from its region
    EXPECT_FLOAT_EQ(lordHowe.latitude, -31.55f);
    // Phoenix takes MST7's offset, -7 hours, which is -420 minutes.
    EXPECT_EQ(tree.City("United States", "Phoenix", tree.Region("United States", "Arizona")).utcOffset, -420);
    EXPECT_TRUE(tree.City("United States", "Washington", tree.Region("United States", "Washington, D.C.")).capital);
}

TEST(CWorldCompiler, CitiesInNameOrderWithDuplicatesSettled)
{
    CompiledTree tree;
    std::vector<std::string> names;
    tree.db.BeginCities(tree.Country("Germany"));
    std::string name;
    WORD region = NO_REGION;
    bool capital = false;
    // NextCity walks the country's cities in stored order after BeginCities; region and capital
    // are filled in but not checked here.
    while (tree.db.NextCity(name, region, capital))
        names.push_back(name);
    // Hamburg's second record is left out; the smaller Frankfurt takes its state's name;
    // "Zürich Street" sorts as "zurich".
    const std::vector<std::string> expected { "Berlin", "Frankfurt", "Frankfurt (Brandenburg)", "Hamburg",
                                              "Zürich Street" };
    EXPECT_EQ(names, expected);
    // The renamed Frankfurt is the Brandenburg record, and its longitude of 14.55 identifies it.
    EXPECT_FLOAT_EQ(tree.City("Germany", "Frankfurt (Brandenburg)", NO_REGION).longitude, 14.55f);

    // Two Springfields of one state, far apart: both stay, the smaller named by its district.
    const WORD illinois = tree.Region("United States", "Illinois");
    // The longitudes tell the two Springfields apart: -89.64 is the larger Sangamon County record,
    // which keeps the plain name.
    EXPECT_FLOAT_EQ(tree.City("United States", "Springfield", illinois).longitude, -89.64f);
    EXPECT_FLOAT_EQ(tree.City("United States", "Springfield (Coles County)", illinois).longitude, -88.0f);
    const auto& notes = tree.compiler.Notes();
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& note) {
        // The two Hamburg records at 53.55,10.0 and 53.57,10.02 are about 3 km apart, and the note
        // gives that distance.
        return note.starts_with("left out Hamburg") && note.find("3 km away") != std::string::npos;
    }));
}

TEST(CWorldCompiler, RulesByCountryRegionAndCity)
{
    CompiledTree tree;
    // Switch times are local standard time: the US rule ends at 02:00 daylight time, which is
    // 01:00 standard, and Lord Howe's end at 02:00 on +11 is 01:30 on +10:30.
    const std::string europe = "LastSunMar 02:00 .. LastSunOct 02:00";
    const std::string australia = "FirstSunOct 02:00 .. FirstSunApr 02:00";
    const std::string us = "SecondSunMar 02:00 .. FirstSunNov 01:00";
    const WORD nsw = tree.Region("Australia", "New South Wales");
    struct Row {
        const char* country;
        const char* city;
        WORD region;
        std::string rule;
    };
    const Row rows[] = {
        { "Germany", "Hamburg", NO_REGION, europe },
        { "Åland Islands", "Mariehamn", NO_REGION, "LastSunMar 03:00 .. LastSunOct 03:00" },
        { "Australia", "Canberra", tree.Region("Australia", "Australian Capital Territory"), australia },
        { "Australia", "Melbourne", tree.Region("Australia", "Victoria"), australia },
        { "Australia", "Sydney", nsw, australia },
        { "Australia", "Lord Howe", nsw, "FirstSunOct 02:00 .. FirstSunApr 01:30" },
        { "Australia", "Brisbane", tree.Region("Australia", "Queensland"), "" },
        { "United States", "Chicago", tree.Region("United States", "Illinois"), us },
        { "United States", "Phoenix", tree.Region("United States", "Arizona"), "" },
        { "United States", "Springfield", tree.Region("United States", "Illinois"), us },
    };
    for (const Row& row : rows)
        EXPECT_EQ(tree.Rule(row.country, row.city, row.region), row.rule) << row.city;

    // A user's own city takes the rule of most people of its region.
    EXPECT_EQ(tree.Rule("Australia", "Wollongong", nsw), australia);
    // Buffalo is not in cities.tsv, so New York takes the rule of New York City (8.8 million
    // people) over Salamanca's no-saving rule (5,800).
    EXPECT_EQ(tree.Rule("United States", "Buffalo", tree.Region("United States", "New York")), us);

    // One country rule each for Åland and Germany; region rules for the three US regions
    // with saving and for ACT, Victoria and New South Wales; city rules, listed first, for
    // Lord Howe and for Salamanca, which keeps standard time in a region with saving.
    unsigned kinds[3] = { 0, 0, 0 };
    // std::min clamps kind to 2, so any larger value is counted in kinds[2].
    for (const DaylightRule& rule : tree.db.Rules())
        ++kinds[std::min<unsigned>(rule.kind, 2)];
    EXPECT_EQ(kinds[DaylightRule::eCity], 2u);
    // Region rules are counted once per shared rule text, not once per region: one for the three
    // US regions and one for the three Australian ones.
    EXPECT_EQ(kinds[DaylightRule::eRegions], 2u);
    EXPECT_EQ(kinds[DaylightRule::eCountry], 2u);
    const auto salamanca = std::find_if(tree.db.Rules().begin(), tree.db.Rules().end(),
                                        [](const DaylightRule& rule) { return rule.cityName == "Salamanca"; });
    ASSERT_NE(salamanca, tree.db.Rules().end());
    EXPECT_FALSE(salamanca->HasDaylight());
    EXPECT_EQ(tree.Rule("United States", "Salamanca", tree.Region("United States", "New York")), "");

    // The report lists only zones that the rules cannot express, and Lord Howe is the single one.
    ASSERT_EQ(tree.compiler.Report().size(), 1u);
    EXPECT_EQ(tree.compiler.Report()[0].zone, kLordHowe);
    EXPECT_NE(tree.compiler.Report()[0].reason.find("30 minutes"), std::string::npos);
}

TEST(CWorldCompiler, NamedZonesCurrenciesAndVersion)
{
    CompiledTree tree;
    unsigned zone = 0;
    // Named zones are found by abbreviation and name together, because the two CST entries differ
    // only in name.
    ASSERT_TRUE(tree.db.FindZone("CST", "China Standard Time", zone));
    EXPECT_EQ(tree.db.GetZone(zone)->utcOffset, 480);
    EXPECT_EQ(tree.db.ZoneCount(), 3u);

    CMemBuffer currency;
    // The fields are read back in the order they were written: count, base index, then for each
    // currency its code, name, FILETIME in two halves, flag and rate; base 1 is EUR's place in
    // code order AUD, EUR, USD.
    ASSERT_TRUE(currency.load_buffer(tree.WideData("currency.dat").c_str()));
    ASSERT_EQ(currency.read_uint(), 3u);
    EXPECT_EQ(currency.read_uint(), 1u); // EUR, the base
    EXPECT_STREQ(currency.read_string(), "AUD");
    EXPECT_STREQ(currency.read_string(), "Australian Dollar");
    FILETIME date {};
    date.dwLowDateTime = currency.read_uint();
    date.dwHighDateTime = currency.read_uint();
    SYSTEMTIME day {};
    ASSERT_TRUE(FileTimeToSystemTime(&date, &day));
    // The date is packed as yyyymmdd: the source's 2026-03-13 gives 20260313, at midnight.
    EXPECT_EQ(day.wYear * 10000 + day.wMonth * 100 + day.wDay, 20260313);
    EXPECT_EQ(day.wHour, 0);
    EXPECT_EQ(currency.read_int(), 1001);
    EXPECT_FLOAT_EQ(currency.read_float(), 1.6293f);

    CMemBuffer version;
    ASSERT_TRUE(version.load_buffer(tree.WideData("version50.dat").c_str()));
    EXPECT_STREQ(version.read_string(), "2026-12-13 tzdata 2026f");
    // The zones and rules columns of version.tsv, 261213 each, are stored as floats.
    EXPECT_FLOAT_EQ(version.read_float(), 261213.f);
    EXPECT_FLOAT_EQ(version.read_float(), 261213.f);
}

TEST(CWorldCompiler, UpdateSetUnpacksToTheDataFiles)
{
    CompiledTree tree;
    const std::string update = tree.Path() + "update/";
    std::filesystem::create_directory(update);
    // The update folder must exist before the set is written, so it is created just above.
    ASSERT_TRUE(CWorldCompiler::WriteUpdateSet(tree.Path() + "data/", update));
    EXPECT_EQ(tree.ReadFile("update/version50.dat"), tree.ReadFile("data/version50.dat"));
    // Each archive must unpack, byte for byte, to the data file it is paired with.
    const std::pair<const char*, const char*> pairs[] = { { "Currency.zip", "currency.dat" },
                                                          { "TimezoneDB50_Z.zip", "TimezoneDB50_Z.dat" },
                                                          { "TimezoneDB50_C.zip", "TimezoneDB50_C.dat" },
                                                          { "daylightRules50.zip", "daylightRules50.dat" } };
    for (const auto& [zip, dat] : pairs) {
        const std::string packed = tree.ReadFile(std::string("update/") + zip);
        ASSERT_GE(packed.size(), 2u) << zip;
        // 0x1f 0x8b is the gzip magic number, so Gunzip can read the archive directly.
        EXPECT_EQ(packed.substr(0, 2), "\x1f\x8b") << zip; // a gzip stream
        EXPECT_EQ(Gunzip(update + zip), tree.ReadFile(std::string("data/") + dat)) << zip;
    }
}

TEST(CWorldCompiler, ReportsWhatItCannotRead)
{
    TempFolder folder;
    WriteSourceTree(folder);
    // A cities header missing most columns must fail the compile, and the error must name the
    // file.
    folder.WriteFile("src/cities.tsv", "geonameid\tname\n1\tNowhere\n");
    CWorldCompiler compiler;
    EXPECT_FALSE(compiler.Compile(folder.Path() + "src/"));
    EXPECT_NE(compiler.Error().find("cities.tsv"), std::string::npos) << compiler.Error();

    // The tree is rewritten first so that, in the second compile, countries.tsv is the only bad
    // file.
    WriteSourceTree(folder);
    // 0xE4 is a lone byte that is not valid UTF-8, so the compile must refuse it rather than pass
    // it through.
    folder.WriteFile("src/countries.tsv", "country\tname\tphone\nDE\tGerm\xE4ny\t49\n"); // Windows-1252
    CWorldCompiler second;
    EXPECT_FALSE(second.Compile(folder.Path() + "src/"));
    EXPECT_NE(second.Error().find("not UTF-8"), std::string::npos) << second.Error();
}

TEST(CWorldCompiler, NamesStayUtf8AndLongOnesAreCut)
{
    TempFolder folder;
    WriteSourceTree(folder);
    // 120 × "ộ" is 360 bytes: cut to 85 whole characters (255 bytes) and noted.
    std::string longName;
    for (int i = 0; i < 120; ++i)
        longName += "\xE1\xBB\x99";
    const std::string countries = folder.ReadFile("src/countries.tsv");
    // Appends two rows: a Vietnamese name that must survive unchanged, and the long name under
    // code ZZ.
    folder.WriteFile("src/countries.tsv", countries + "VN\tH\xC3\xA0 N\xE1\xBB\x99i\t84\nZZ\t" + longName + "\t0\n");
    CWorldCompiler compiler;
    ASSERT_TRUE(compiler.Compile(folder.Path() + "src/")) << compiler.Error();
    const auto& countries2 = compiler.World().countries;
    const auto named = [&](const std::string& name) {
        return std::any_of(countries2.begin(), countries2.end(), [&](const CountryInfo& c) { return c.name == name; });
    };
    EXPECT_TRUE(named("Hà Nội"));
    // Cutting at 255 bytes ends on a character boundary, since 255 is 85 × 3.
    EXPECT_TRUE(named(longName.substr(0, 255)));
    ASSERT_FALSE(compiler.Notes().empty());
    // The cut produces the first note, which is checked as a prefix.
    EXPECT_EQ(compiler.Notes()[0].rfind("cut countries.tsv name", 0), 0u) << compiler.Notes()[0];
}

TEST(DefaultPlaces, WrittenOnceForANewProgramFolder)
{
    FixtureFolder folder;
    const PlaceNames names = { { "Sydney", "Australia" }, { "Nowhere", "Germany" }, { "Berlin", "Germany" } };
    // Three names give two places: Nowhere is left out, the other two keep their given order, and
    // the first is selected.
    ASSERT_TRUE(WriteDefaultPlaces(folder.Path(), names));
    {
        CPlaceList list;
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(static_cast<const CCityPlace*>(list.GetPlace(0))->cityName, "Sydney");
        EXPECT_EQ(static_cast<const CCityPlace*>(list.GetPlace(1))->cityName, "Berlin");
        EXPECT_EQ(list.GetSelected(), 0);
        list.RemoveSelected();
    } // the user's list now holds Berlin only
    // A second call must not rewrite the existing list, so Sydney's removal survives and the count
    // stays at one.
    ASSERT_TRUE(WriteDefaultPlaces(folder.Path(), names));
    CPlaceList list;
    EXPECT_EQ(list.Count(), 1);
}
