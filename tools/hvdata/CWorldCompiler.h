#pragma once
// Compiles the text sources of data/src into the program's data files.
//
//   countries.tsv regions.tsv cities.tsv zones.tsv named-zones.tsv   -> TimezoneDB50_C.dat,
//                                                                       TimezoneDB50_Z.dat,
//                                                                       daylightRules50.dat
//   currencies.tsv                                                   -> currency.dat
//   version.tsv                                                      -> version50.dat
//
// What it decides on the way:
// - Countries in order of name (letters folded: "Åland Islands" among the A's); each
//   country's cities in order of name.
// - A city's standard offset comes from its own zone's rule (see ZoneRule.h), fitted to
//   the 12 months from the issue date at the start of version.tsv's label (ZoneFit.h).
// - Regions only for countries whose cities do not all share one standard offset and one
//   daylight rule; their cities get their admin1 region.
// - Daylight rules: one country rule (kind 2) when every city of the country has the same
//   rule; otherwise each region gets the rule of most of its people (kind 1, listing every
//   region of that rule; none where most keep standard time), and the cities that rule
//   does not fit get city rules (kind 0) listed before the region rules, with empty texts
//   for a city on standard time all year (Kenora in Ontario).
// - Names are UTF-8 as in the sources, without folding; one longer than 255 bytes is cut
//   on a character boundary and listed in the notes.
// - City names unique within (country, region): the most populous keeps the name; another
//   within 10 km of it is the same place recorded twice and is left out; one farther away
//   becomes "Name (Admin1 name)" when its admin1 differs, else "Name (District)", else
//   "Name (latitude, longitude)".
//
// Used by one thread; Compile may be called once per object.

#include "CTimeZoneDBWriter.h"
#include "ZoneRule.h"

#include <map>
#include <string>
#include <vector>

class CWorldCompiler {
public:
    struct Currency {
        std::string code;
        std::string name;       // UTF-8
        float rate { 0 };       // units per one unit of the base currency
        std::uint64_t date { 0 }; // file time of the rate's day, 00:00 UTC
        int flag { 0 };
    };

    // One city of the compiled database and its IANA zone, in the database's order.
    struct CityZone {
        unsigned country { 0 };
        unsigned ordinal { 0 };
        std::string name;  // UTF-8, as in the database
        std::string zone;
    };

    // A zone whose rule is not exact (its reason begins "no city; " when no city lies in
    // it), or a city whose rule the files cannot give it.
    struct ReportLine {
        std::string zone;
        std::string rule;   // the rule the cities get, e.g. "LastSunMar 02:00 .. LastSunOct 02:00"
        std::string reason;
    };

    // Reads every source file of `folder` (with a trailing slash) and builds the records.
    // False with `Error()` set when a file is missing or malformed.
    bool Compile(const std::string& folder);
    const std::string& Error() const { return m_error; }

    const CTimeZoneDBWriter& World() const { return m_world; }
    const std::vector<Currency>& Currencies() const { return m_currencies; }
    unsigned BaseCurrency() const { return m_base; }
    const std::vector<CityZone>& CityZones() const { return m_cityZones; }
    const std::vector<ReportLine>& Report() const { return m_report; }
    const std::vector<std::string>& Notes() const { return m_notes; } // cut names, renamed or left-out cities

    // Writes the five data files into `folder` (with a trailing slash).
    bool WriteDataFiles(const std::string& folder) const;
    // Writes the update set into `folder`: version50.dat as it is, the other four
    // gzip-compressed as Currency.zip, TimezoneDB50_Z.zip, TimezoneDB50_C.zip and
    // daylightRules50.zip, from the data files in `dataFolder`.
    static bool WriteUpdateSet(const std::string& dataFolder, const std::string& folder);
    // Writes cityzones.tsv (the checker's city -> zone list), daylight-report.tsv and
    // city-notes.txt (the names cut, the cities renamed or left out).
    bool WriteSideFiles(const std::string& folder) const;

private:
    struct City {
        long id { 0 };
        std::string country;
        std::string admin1;
        std::string name;
        float latitude { 0 };
        float longitude { 0 };
        long population { 0 };
        bool capital { false };
        std::string zone;
        std::string district; // GeoNames admin2 name, or empty
        WORD region { NO_REGION };
    };

    bool ReadCountries(const std::string& folder);
    bool ReadZones(const std::string& folder);
    // Replaces the footer's rule by the one that fits the zone's offsets over the 12 months
    // from the issue date best, and says why in its reason.
    bool FitToWindow(const std::string& zone, const std::string& window, ZoneRule& rule);
    bool ReadRegions(const std::string& folder);
    bool ReadCities(const std::string& folder);
    bool ReadNamedZones(const std::string& folder);
    bool ReadCurrencies(const std::string& folder);
    bool ReadVersion(const std::string& folder);
    void AssignRegions();
    void SettleDuplicateNames();
    void EmitCities();
    void BuildRules();
    void CheckRules();
    bool Fail(const std::string& error);
    bool Name(const std::string& utf8, std::string& name, const std::string& where);

    std::string m_error;
    CTimeZoneDBWriter m_world;
    std::map<std::string, unsigned> m_countryIndex;   // ISO code -> country index
    std::map<std::string, ZoneRule> m_zoneRules;      // IANA zone -> its rule
    std::map<std::pair<std::string, std::string>, RegionInfo> m_admin1; // (country, admin1)
    std::vector<City> m_cities;                        // in database order once emitted
    std::vector<Currency> m_currencies;
    unsigned m_base { 0 };
    std::string m_versionText;
    std::string m_issueDay;        // "2026-12-13", the start of the label
    long long m_windowStart { 0 }; // unix seconds: the issue day and a year after it
    long long m_windowEnd { 0 };
    float m_zoneVersion { 0 };
    float m_ruleVersion { 0 };
    std::vector<CityZone> m_cityZones;
    std::vector<ReportLine> m_report;
    std::vector<std::string> m_notes;
};
