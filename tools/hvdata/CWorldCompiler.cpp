/*
 * Turns the tab-separated source tables into an in-memory world held by m_world, along with
 * currencies, a city-to-zone list, a report and notes, and then writes them out as data, update
 * and side files. Compile runs a fixed pipeline. The readers fill m_countryIndex, m_zoneRules,
 * m_admin1, m_cities and the version window. Then AssignRegions, SettleDuplicateNames, EmitCities,
 * BuildRules and CheckRules each read or rewrite the city list left by the step before. A reader
 * failure stops everything with m_error set through Fail; the later steps cannot fail and only add
 * notes or report lines.
 */
#include "CWorldCompiler.h"

#include "AnsiText.h"
#include "CSourceTable.h"
#include "ZoneFit.h"

#include "NameText.h"

#include "CMemBuffer.h"
#include "platform/Clock.h"
#include "platform/Module.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

namespace {

std::string RuleText(const ZoneRule& rule)
{
    // The texts are joined only when the zone keeps daylight saving, so every zone without it
    // reads alike in the report.
    return rule.hasDaylight ? rule.startText + " .. " + rule.endText : "no daylight saving";
}

std::string RuleText(const DaylightRule* rule)
{
    // A null rule means no daylight rule matched the city, and it reads the same as a rule without
    // daylight saving.
    return rule && rule->HasDaylight() ? rule->startText + " .. " + rule->endText : "no daylight saving";
}

// Great-circle distance in kilometres.
double DistanceKm(float lat1, float lon1, float lat2, float lon2)
{
    // Haversine formula on a sphere of radius 6371 km; one degree of latitude comes out near 111
    // km.
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double a = std::sin((lat2 - lat1) * kRadians / 2);
    const double b = std::sin((lon2 - lon1) * kRadians / 2);
    const double h = a * a + std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * b * b;
    // Rounding can push sqrt(h) a hair above 1, where asin would return NaN, so it is clamped.
    return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

void AddReason(ZoneRule& rule, const std::string& why)
{
    // Any reason marks the rule as not exact, which is what makes CheckRules list the zone in the
    // report.
    rule.exact = false;
    // Reasons accumulate, joined by "; ", so a zone that is both irregular and refitted keeps both
    // explanations.
    rule.reason += rule.reason.empty() ? why : "; " + why;
}

// "UTC-05, SecondSunMar 00:00 .. FirstSunNov 01:00"
std::string OffsetRuleText(const ZoneRule& rule)
{
    // The offset is in minutes: -300 gives size 300, printed as "UTC-05:00".
    const int size = std::abs(rule.standardOffset);
    char offset[16];
    std::snprintf(offset, sizeof offset, "UTC%c%02d:%02d", rule.standardOffset < 0 ? '-' : '+', size / 60, size % 60);
    return std::string(offset) + ", " + RuleText(rule);
}

// Two places of one name closer than this are one place recorded twice.
constexpr double kSamePlaceKm = 10.0;

// The file time of a "YYYY-MM-DD" day at 00:00 UTC; false for a malformed date.
bool DayToFileTime(const std::string& text, std::uint64_t& instant)
{
    SYSTEMTIME day {};
    int year = 0;
    int month = 0;
    int date = 0;
    // Fails unless all three numbers are read; any text after the day is ignored.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &year, &month, &date) != 3)
        return false;
    day.wYear = WORD(year);
    day.wMonth = WORD(month);
    day.wDay = WORD(date);
    FILETIME ft {};
    // Out-of-range fields such as month 13 or day 32 are rejected by SystemTimeToFileTime, so
    // those dates fail here.
    if (!SystemTimeToFileTime(&day, &ft))
        return false;
    instant = FileTimeToUInt64(ft);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream out;
    // An empty file yields an empty string and still counts as read.
    out << file.rdbuf();
    bytes = out.str();
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // Success is judged by the stream state, so a path that cannot be opened or a short write
    // returns false.
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file);
}

bool Gzip(const std::string& from, const std::string& to)
{
    std::string bytes;
    if (!ReadWholeFile(from, bytes))
        return false;
    // "wb9" opens for writing at the highest compression level.
    gzFile file = gzopen(to.c_str(), "wb9");
    if (!file)
        return false;
    // An empty source skips gzwrite and still yields an empty gzip file; otherwise every byte must
    // be reported written.
    const bool written = bytes.empty() || gzwrite(file, bytes.data(), unsigned(bytes.size())) == int(bytes.size());
    // gzclose runs even after a failed write so the handle is released, and both it and the write
    // must succeed.
    return gzclose(file) == Z_OK && written;
}

bool Save(CMemBuffer& buffer, const std::string& path)
{
    // Only the bytes up to the buffer's current position are saved, which is how far the write_
    // calls advanced it.
    return buffer.save_buffer(Device::FromUtf8(path).c_str(), int(buffer.currPosition()));
}

}

bool CWorldCompiler::Fail(const std::string& error)
{
    // Keeps only the latest message; returning false lets a caller fail in one `return Fail(...)`.
    m_error = error;
    return false;
}

bool CWorldCompiler::Name(const std::string& utf8, std::string& name, const std::string& where)
{
    if (!IsUtf8(utf8))
        return Fail(where + ": \"" + utf8 + "\" is not UTF-8");
    name = CutUtf8(utf8);
    // A shorter result means the name was cut; the note keeps the full original so it can be found
    // in the sources.
    if (name.size() < utf8.size())
        m_notes.push_back("cut " + where + " name \"" + utf8 + "\" to " + std::to_string(name.size()) + " bytes: \"" + name + "\"");
    return true;
}

bool CWorldCompiler::Compile(const std::string& folder)
{
    // The order is required: ReadVersion sets the window that FitToWindow checks inside ReadZones,
    // and ReadCities filters cities against the countries and zones already read.
    if (!ReadVersion(folder) || !ReadCountries(folder) || !ReadZones(folder) || !ReadRegions(folder)
        || !ReadCities(folder) || !ReadNamedZones(folder) || !ReadCurrencies(folder))
        return false;
    // Each step works on the city list the previous one left: regions must exist before names are
    // made unique per region, and the final order must be fixed before rules are built and
    // checked.
    AssignRegions();
    SettleDuplicateNames();
    EmitCities();
    BuildRules();
    CheckRules();
    return true;
}

bool CWorldCompiler::ReadCountries(const std::string& folder)
{
    CSourceTable table;
    if (!table.Load(folder + "countries.tsv", { "country", "name", "phone" }, m_error))
        return false;
    std::vector<std::pair<std::pair<std::string, std::string>, CountryInfo>> countries;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        CountryInfo country;
        country.countryCode = table.Cell(r, 0);
        country.phoneCode = table.Cell(r, 2);
        if (!Name(table.Cell(r, 1), country.name, "countries.tsv"))
            return false;
        // Each country is paired with its fold key so the sort orders by folded name, and indexes
        // are handed out only afterwards.
        countries.emplace_back(SortKey(country.name), country);
    }
    std::sort(countries.begin(), countries.end(), [](const auto& a, const auto& b) {
        return a.first < b.first;
    });
    for (auto& [key, country] : countries) {
        // A country's index is its position in sorted order; a repeated code keeps the later
        // index.
        m_countryIndex[country.countryCode] = unsigned(m_world.countries.size());
        m_world.countries.push_back(country);
    }
    return true;
}

bool CWorldCompiler::ReadZones(const std::string& folder)
{
    CSourceTable table;
    if (!table.Load(folder + "zones.tsv", { "zone", "footer", "irregular", "window" }, m_error))
        return false;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        const std::string& zone = table.Cell(r, 0);
        ZoneRule rule;
        if (!DeriveZoneRule(table.Cell(r, 1), rule))
            return Fail("zones.tsv: " + zone + ": not a POSIX TZ string: " + table.Cell(r, 1));
        // Any non-empty text in the third column marks the zone irregular, and that text is quoted
        // in the reason.
        if (!table.Cell(r, 2).empty()) {
            rule.exact = false;
            AddReason(rule, "the zone's own transitions differ from its yearly rule on " + table.Cell(r, 2)
                                + " (a rule change within the year, or switches such as Ramadan's)");
        }
        // Only zones with a window column are refitted; the others keep the rule derived from
        // their footer.
        if (!table.Cell(r, 3).empty() && !FitToWindow(zone, table.Cell(r, 3), rule))
            return false;
        // A zone listed twice keeps its last row.
        m_zoneRules[zone] = rule;
    }
    return true;
}

bool CWorldCompiler::FitToWindow(const std::string& zone, const std::string& window, ZoneRule& rule)
{
    OffsetTimeline timeline;
    // The window must begin exactly at the issue instant from version.tsv, so ReadVersion has to
    // have run first.
    if (!ParseOffsetTimeline(window, m_windowEnd, timeline) || timeline.Start() != m_windowStart)
        return Fail("zones.tsv: " + zone + ": window does not start on the issue date of version.tsv: " + window);
    long long mismatched = 0;
    const ZoneRule fitted = FitZoneRule(rule, timeline, mismatched);
    const std::string months = "the 12 months from " + m_issueDay;
    // The fit replaces the footer rule only when the offset or the daylight rule changes; the
    // footer's own wrong hours are measured first, against the unreplaced rule, for the reason
    // text.
    if (fitted.standardOffset != rule.standardOffset || !fitted.SameRule(rule)) {
        const long long footerHours = MismatchedHours(rule, timeline);
        ZoneRule chosen = fitted;
        chosen.exact = false;
        // Starting from the footer rule's reason keeps an irregularity already noted in ReadZones.
        chosen.reason = rule.reason;
        AddReason(chosen, "rule fitted to " + months + ", where its yearly rule (" + OffsetRuleText(rule) + ") would be wrong "
                              + std::to_string(footerHours) + " hours; later years follow that rule");
        rule = chosen;
    }
    // Hours that even the chosen rule gets wrong are reported separately, with spans recomputed
    // against the rule as it now stands.
    if (mismatched > 0) {
        std::string spans;
        MismatchedHours(rule, timeline, &spans);
        rule.exact = false;
        AddReason(rule, std::to_string(mismatched) + " hours of " + months + " cannot be expressed (" + spans + ")");
    }
    return true;
}

bool CWorldCompiler::ReadRegions(const std::string& folder)
{
    CSourceTable table;
    if (!table.Load(folder + "regions.tsv", { "country", "admin1", "name", "heading" }, m_error))
        return false;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        RegionInfo region;
        if (!Name(table.Cell(r, 2), region.name, "regions.tsv") || !Name(table.Cell(r, 3), region.heading, "regions.tsv"))
            return false;
        // Keyed by country and admin1 code together, since admin1 codes repeat across countries; a
        // repeated pair keeps the last row.
        m_admin1[{ table.Cell(r, 0), table.Cell(r, 1) }] = region;
    }
    return true;
}

bool CWorldCompiler::ReadCities(const std::string& folder)
{
    CSourceTable table;
    if (!table.Load(folder + "cities.tsv", { "geonameid", "country", "admin1", "name", "latitude", "longitude",
                                             "population", "capital", "zone", "district" }, m_error))
        return false;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        City city;
        // atol and strtof give 0 for empty or malformed cells rather than failing.
        city.id = std::atol(table.Cell(r, 0).c_str());
        city.country = table.Cell(r, 1);
        city.admin1 = table.Cell(r, 2);
        // Names are checked before the filter below, so a non-UTF-8 name fails the compile even
        // for a city that would be left out.
        if (!Name(table.Cell(r, 3), city.name, "cities.tsv"))
            return false;
        city.latitude = std::strtof(table.Cell(r, 4).c_str(), nullptr);
        city.longitude = std::strtof(table.Cell(r, 5).c_str(), nullptr);
        city.population = std::atol(table.Cell(r, 6).c_str());
        // Only the exact text "1" marks a capital.
        city.capital = table.Cell(r, 7) == "1";
        city.zone = table.Cell(r, 8);
        if (!Name(table.Cell(r, 9), city.district, "cities.tsv"))
            return false;
        // A city whose country or zone has no row is skipped with a note instead of failing the
        // compile.
        if (!m_countryIndex.count(city.country) || !m_zoneRules.count(city.zone)) {
            m_notes.push_back("left out " + city.name + " (" + city.country + "): unknown country or zone " + city.zone);
            continue;
        }
        m_cities.push_back(std::move(city));
    }
    return true;
}

bool CWorldCompiler::ReadNamedZones(const std::string& folder)
{
    CSourceTable table;
    if (!table.Load(folder + "named-zones.tsv", { "abbreviation", "name", "region", "offset" }, m_error))
        return false;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        ZoneInfo zone;
        if (!Name(table.Cell(r, 0), zone.abbreviation, "named-zones.tsv") || !Name(table.Cell(r, 1), zone.name, "named-zones.tsv")
            || !Name(table.Cell(r, 2), zone.region, "named-zones.tsv"))
            return false;
        // atoi gives 0 for a malformed cell, and the value is narrowed to 16 bits.
        zone.utcOffset = std::int16_t(std::atoi(table.Cell(r, 3).c_str()));
        m_world.zones.push_back(zone);
    }
    return true;
}

bool CWorldCompiler::ReadCurrencies(const std::string& folder)
{
    CSourceTable table;
    if (!table.Load(folder + "currencies.tsv", { "code", "name", "rate", "date", "flag" }, m_error))
        return false;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        Currency currency;
        currency.code = table.Cell(r, 0);
        if (!Name(table.Cell(r, 1), currency.name, "currencies.tsv"))
            return false;
        currency.rate = std::strtof(table.Cell(r, 2).c_str(), nullptr);
        // The negated comparison also rejects NaN, and the 0 strtof returns for an unreadable rate
        // fails here too.
        if (!(currency.rate > 0) || !DayToFileTime(table.Cell(r, 3), currency.date))
            return Fail("currencies.tsv: " + currency.code + ": bad rate or date");
        currency.flag = std::atoi(table.Cell(r, 4).c_str());
        // With no EUR row the base stays 0, the first currency; with two, the later one wins.
        if (currency.code == "EUR")
            m_base = unsigned(m_currencies.size());
        m_currencies.push_back(currency);
    }
    return true;
}

bool CWorldCompiler::ReadVersion(const std::string& folder)
{
    CSourceTable table;
    if (!table.Load(folder + "version.tsv", { "text", "zones", "rules" }, m_error))
        return false;
    if (table.RowCount() != 1)
        return Fail("version.tsv: one row expected");
    m_versionText = table.Cell(0, 0);
    m_zoneVersion = std::strtof(table.Cell(0, 1).c_str(), nullptr);
    m_ruleVersion = std::strtof(table.Cell(0, 2).c_str(), nullptr);
    if (m_versionText.size() > 255)
        return Fail("version.tsv: label longer than 255 bytes");
    // The label begins with the issue date: the rules are fitted to the 12 months from it.
    m_issueDay = m_versionText.substr(0, 10);
    // m_windowStart becomes the instant FitToWindow requires each zone's window to start on.
    if (!ParseUtcMinute(m_issueDay, m_windowStart))
        return Fail("version.tsv: the label does not begin with the issue date (YYYY-MM-DD): " + m_versionText);
    const std::time_t start = std::time_t(m_windowStart);
    std::tm next {};
    gmtime_r(&start, &next);
    // Adding a year and normalising through timegm gives the same calendar day a year later, so
    // the window spans 365 or 366 days.
    next.tm_year += 1;
    m_windowEnd = timegm(&next);
    return true;
}

void CWorldCompiler::AssignRegions()
{
    // Countries whose cities differ in offset or rule.
    std::map<std::string, std::set<std::tuple<int, bool, std::string, std::string>>> kinds;
    for (const City& city : m_cities) {
        const ZoneRule& rule = m_zoneRules[city.zone];
        // Each distinct (offset, daylight, start, end) tuple counts as one kind; a country with
        // two kinds needs regions.
        kinds[city.country].insert({ rule.standardOffset, rule.hasDaylight, rule.startText, rule.endText });
    }
    std::set<std::tuple<unsigned, std::string, std::string>> used; // (country index, fold key, admin1)
    for (const City& city : m_cities) {
        // Only admin1 codes with a row in regions.tsv become regions; a city with an unlisted
        // admin1 stays without one.
        if (kinds[city.country].size() > 1 && m_admin1.count({ city.country, city.admin1 }))
            used.insert({ m_countryIndex[city.country], SortKey(m_admin1[{ city.country, city.admin1 }].name).first, city.admin1 });
    }
    std::map<std::pair<std::string, std::string>, WORD> indexOf;
    for (const auto& [country, key, admin1] : used) {
        RegionInfo region = m_admin1[{ m_world.countries[country].countryCode, admin1 }];
        region.countryIndex = WORD(country);
        indexOf[{ m_world.countries[country].countryCode, admin1 }] = WORD(m_world.regions.size());
        m_world.regions.push_back(region);
    }
    for (City& city : m_cities) {
        const auto found = indexOf.find({ city.country, city.admin1 });
        // Cities of countries without regions, or whose admin1 was not listed, get NO_REGION.
        city.region = found == indexOf.end() ? NO_REGION : found->second;
    }
}

void CWorldCompiler::SettleDuplicateNames()
{
    std::vector<City*> order;
    for (City& city : m_cities)
        order.push_back(&city);
    std::sort(order.begin(), order.end(), [](const City* a, const City* b) {
        // Most populous first, with ties going to the lower id: with populations 500 and 500 and
        // ids 7 and 3, id 3 comes first and keeps the name.
        return std::tie(b->population, a->id) < std::tie(a->population, b->id);
    });
    // (country, region, name) -> the city that holds the name.
    std::map<std::tuple<std::string, WORD, std::string>, const City*> taken;
    // Cities are removed by id only after the loop, because `order` and `taken` point into
    // m_cities and erasing during the loop would move the cities they point at.
    std::set<long> dropped;
    for (City* city : order) {
        // The first city in population order claims the key; later ones find the holder.
        const auto holder = taken.try_emplace({ city->country, city->region, city->name }, city);
        if (holder.second)
            continue;
        const City& other = *holder.first->second;
        // Distance is measured only to the holder of the name, not to every earlier city of that
        // name.
        const double km = DistanceKm(other.latitude, other.longitude, city->latitude, city->longitude);
        if (km < kSamePlaceKm) {
            m_notes.push_back("left out " + city->name + " (" + city->country + ", " + std::to_string(city->id)
                              + "): the same name lies " + std::to_string(int(km + 0.5)) + " km away ("
                              + std::to_string(other.id) + ")");
            dropped.insert(city->id);
            continue;
        }
        // Another place of the same name: told apart by its admin1, else its district,
        // else its position.
        const auto admin1 = m_admin1.find({ city->country, city->admin1 });
        // The admin1 name is offered only when this city's admin1 is listed and differs from the
        // holder's; two places in one admin1 fall through to the district.
        const std::string state = admin1 != m_admin1.end() && other.admin1 != city->admin1 ? admin1->second.name : "";
        std::vector<std::string> names;
        if (!state.empty())
            names.push_back(city->name + " (" + state + ")");
        // A district equal to the city's own name would tell nothing apart.
        if (!city->district.empty() && city->district != city->name)
            names.push_back(city->name + " (" + city->district + ")");
        if (!state.empty() && !city->district.empty())
            names.push_back(city->name + " (" + state + ", " + city->district + ")");
        char position[48];
        // A latitude of 48.8566 and a longitude of 2.3522 give " (48.86, 2.35)", which is always
        // the last candidate.
        std::snprintf(position, sizeof position, " (%.2f, %.2f)", double(city->latitude), double(city->longitude));
        names.push_back(city->name + position);
        bool renamed = false;
        for (const std::string& longer : names) {
            // Candidates are tried in order, and each is claimed in `taken`, so no later city can
            // be renamed onto it; anything over 255 bytes is passed over.
            if (longer.size() <= 255 && taken.try_emplace({ city->country, city->region, longer }, city).second) {
                m_notes.push_back("renamed " + city->name + " (" + city->country + ", " + std::to_string(city->id) + ") to " + longer);
                city->name = longer;
                renamed = true;
                break;
            }
        }
        if (!renamed) {
            m_notes.push_back("left out " + city->name + " (" + city->country + ", " + std::to_string(city->id)
                              + "): no unique name for it");
            dropped.insert(city->id);
        }
    }
    std::erase_if(m_cities, [&](const City& city) { return dropped.count(city.id) > 0; });
}

void CWorldCompiler::EmitCities()
{
    // Country index first keeps each country's cities together; the id makes the order total when
    // folded names are equal.
    std::sort(m_cities.begin(), m_cities.end(), [this](const City& a, const City& b) {
        return std::make_tuple(m_countryIndex[a.country], SortKey(a.name), a.id)
            < std::make_tuple(m_countryIndex[b.country], SortKey(b.name), b.id);
    });
    // ~0u matches no real country, so the first city starts its ordinal at 0.
    unsigned country = ~0u;
    unsigned ordinal = 0;
    for (const City& source : m_cities) {
        CityInfo city;
        city.name = source.name;
        city.countryIndex = WORD(m_countryIndex[source.country]);
        city.regionIndex = source.region;
        // Only the standard offset reaches the city record; daylight saving comes from the rules
        // BuildRules emits.
        city.utcOffset = std::int16_t(m_zoneRules[source.zone].standardOffset);
        city.latitude = source.latitude;
        city.longitude = source.longitude;
        city.capital = source.capital;
        m_world.cities.push_back(city);
        // The ordinal restarts at 0 with each new country, so it is the city's position within its
        // country in database order.
        ordinal = city.countryIndex == country ? ordinal + 1 : 0;
        country = city.countryIndex;
        m_cityZones.push_back({ country, ordinal, source.name, source.zone });
    }
}

void CWorldCompiler::BuildRules()
{
    using Texts = std::pair<std::string, std::string>; // both empty: no daylight saving
    std::vector<std::vector<const City*>> byCountry(m_world.countries.size());
    for (const City& city : m_cities)
        byCountry[m_countryIndex[city.country]].push_back(&city);

    const auto makeRule = [](DaylightRule::eKind kind, unsigned country, const Texts& texts) {
        DaylightRule rule;
        rule.kind = kind;
        rule.countryIndex = WORD(country);
        rule.startText = texts.first;
        rule.endText = texts.second;
        return rule;
    };
    for (unsigned c = 0; c < byCountry.size(); ++c) {
        const auto& cities = byCountry[c];
        if (cities.empty())
            continue;
        auto texts = [this](const City* city) {
            const ZoneRule& rule = m_zoneRules[city->zone];
            // Zones without daylight saving map to the empty pair whatever texts they carry, so
            // they compare equal.
            return rule.hasDaylight ? Texts { rule.startText, rule.endText } : Texts {};
        };

        // One rule for the whole country.
        const Texts first = texts(cities.front());
        if (std::all_of(cities.begin(), cities.end(), [&](const City* city) { return texts(city) == first; })) {
            // A country wholly on standard time gets no rule at all.
            if (!first.first.empty())
                m_world.rules.push_back(makeRule(DaylightRule::eCountry, c, first));
            continue;
        }

        // Each region takes the rule of most of its people, so a user's own city there
        // gets it too; a region where most keep standard time has none.
        std::map<WORD, std::map<Texts, std::pair<long long, unsigned>>> votes; // people, cities
        for (const City* city : cities) {
            // Cities without a region cast no vote, and their region rule reads as empty below, so
            // only a city rule can give them daylight saving.
            if (city->region != NO_REGION) {
                auto& vote = votes[city->region][texts(city)];
                vote.first += city->population;
                vote.second += 1;
            }
        }
        std::map<WORD, Texts> regionTexts;
        std::map<Texts, std::vector<WORD>> regionRules; // ordered by texts: a stable file order
        for (const auto& [region, counts] : votes) {
            // Pairs compare people first, then city count. max_element keeps the first of equal
            // maxima, and the map is ordered by texts, so on a full tie the empty texts (no
            // daylight saving) win.
            const auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            });
            regionTexts[region] = most->first;
            // A region won by standard time joins no region rule and so matches none.
            if (!most->first.first.empty())
                regionRules[most->first].push_back(region);
        }
        const auto regionRule = [&](const City* city) {
            const auto found = regionTexts.find(city->region);
            return found == regionTexts.end() ? Texts {} : found->second;
        };

        // City rules, listed first, for the cities their region's rule does not fit. A rule
        // names a city, so it reaches every city of that name in the country: it is made
        // only when it puts right more people than it puts wrong (CheckRules reports the
        // rest). The most populous city of a name decides.
        std::vector<const City*> byPopulation(cities);
        // The stable sort keeps name order among equal populations.
        std::stable_sort(byPopulation.begin(), byPopulation.end(),
                         [](const City* a, const City* b) { return a->population > b->population; });
        std::set<std::string> named;
        for (const City* city : byPopulation) {
            const Texts own = texts(city);
            // A city that its region rule already fits is skipped before its name is recorded, so
            // each name is decided by its most populous city that the region rule does not fit.
            if (own == regionRule(city) || !named.insert(city->name).second)
                continue;
            long long gain = 0;
            long long loss = 0;
            for (const City* other : cities) {
                if (other->name != city->name)
                    continue;
                const bool rightNow = texts(other) == regionRule(other);
                const bool rightThen = texts(other) == own;
                // Adding one lets cities of population 0 count. A 1000-person city wrong now and
                // right under the rule, plus a 300-person namesake right now and wrong under it,
                // give gain 1001 and loss 301, so the rule is made.
                gain += !rightNow && rightThen ? other->population + 1 : 0;
                loss += rightNow && !rightThen ? other->population + 1 : 0;
            }
            // A tie makes no rule.
            if (gain > loss) {
                DaylightRule rule = makeRule(DaylightRule::eCity, c, own);
                rule.cityName = city->name;
                m_world.rules.push_back(rule);
            }
        }
        // One region rule for each distinct pair of texts, pushed after the city rules so the
        // first-match search tries city rules first.
        for (const auto& [shared, regions] : regionRules) {
            DaylightRule rule = makeRule(DaylightRule::eRegions, c, shared);
            rule.regions = regions;
            m_world.rules.push_back(rule);
        }
    }
}

void CWorldCompiler::CheckRules()
{
    // The program's matching: the first rule of the country that covers the city.
    std::map<unsigned, std::vector<const DaylightRule*>> byCountry;
    // Rules keep their emission order within each country, which the first-match search below
    // depends on.
    for (const DaylightRule& rule : m_world.rules)
        byCountry[rule.countryIndex].push_back(&rule);
    for (const City& city : m_cities) {
        const unsigned c = m_countryIndex[city.country];
        const DaylightRule* found = nullptr;
        for (const DaylightRule* rule : byCountry[c]) {
            // City rules match by exact name and region rules by membership; a country rule
            // matches every city.
            const bool match = rule->kind == DaylightRule::eCity ? rule->cityName == city.name
                : rule->kind == DaylightRule::eRegions ? std::find(rule->regions.begin(), rule->regions.end(), city.region) != rule->regions.end()
                : true;
            if (match) {
                found = rule;
                break;
            }
        }
        const ZoneRule& wanted = m_zoneRules[city.zone];
        // A found rule without daylight saving, or no rule at all, is right only for a zone
        // without daylight saving.
        const bool same = found && found->HasDaylight()
            ? wanted.hasDaylight && found->startText == wanted.startText && found->endText == wanted.endText
            : !wanted.hasDaylight;
        if (!same)
            m_report.push_back({ city.zone, RuleText(found),
                                 "city " + city.name + " (" + city.country + ") shares its name with a city of another rule ("
                                     + RuleText(wanted) + ")" });
    }
    std::set<std::string> used;
    for (const City& city : m_cities)
        used.insert(city.zone);
    // Non-exact zones are reported even when no city lies in them, with "no city; " put before the
    // reason.
    for (const auto& [zone, rule] : m_zoneRules) {
        if (!rule.exact)
            m_report.push_back({ zone, RuleText(rule), used.count(zone) ? rule.reason : "no city; " + rule.reason });
    }
    // Sorting by zone and then reason makes the report's order independent of the city order.
    std::sort(m_report.begin(), m_report.end(), [](const ReportLine& a, const ReportLine& b) {
        return std::tie(a.zone, a.reason) < std::tie(b.zone, b.reason);
    });
}

bool CWorldCompiler::WriteDataFiles(const std::string& folder) const
{
    // A failure while writing the world files stops before currency.dat and version50.dat are
    // written.
    if (!m_world.WriteFiles(Device::FromUtf8(folder)))
        return false;

    CMemBuffer currency;
    currency.write_uint(unsigned(m_currencies.size()));
    currency.write_uint(m_base);
    for (const Currency& c : m_currencies) {
        currency.write_string(c.code.c_str());
        currency.write_string(c.name.c_str());
        // The 64-bit file time is written as two 32-bit words, low word first.
        currency.write_uint(unsigned(c.date & 0xFFFFFFFFu));
        currency.write_uint(unsigned(c.date >> 32));
        currency.write_int(c.flag);
        currency.write_float(c.rate);
    }
    CMemBuffer version;
    version.write_string(m_versionText.c_str());
    version.write_float(m_zoneVersion);
    version.write_float(m_ruleVersion);
    // If currency.dat cannot be saved, version50.dat is not written.
    return Save(currency, folder + "currency.dat") && Save(version, folder + "version50.dat");
}

bool CWorldCompiler::WriteUpdateSet(const std::string& dataFolder, const std::string& folder)
{
    std::string version;
    // Steps run in order and stop at the first failure, leaving any files already written in
    // place.
    return ReadWholeFile(dataFolder + "version50.dat", version) && WriteWholeFile(folder + "version50.dat", version)
        && Gzip(dataFolder + "currency.dat", folder + "Currency.zip")
        && Gzip(dataFolder + "TimezoneDB50_Z.dat", folder + "TimezoneDB50_Z.zip")
        && Gzip(dataFolder + "TimezoneDB50_C.dat", folder + "TimezoneDB50_C.zip")
        && Gzip(dataFolder + "daylightRules50.dat", folder + "daylightRules50.zip");
}

bool CWorldCompiler::WriteSideFiles(const std::string& folder) const
{
    // City names stay in the database's 8-bit text so the checker can compare them.
    std::string zones = "country\tordinal\tname\tzone\n";
    for (const CityZone& city : m_cityZones)
        zones += std::to_string(city.country) + '\t' + std::to_string(city.ordinal) + '\t' + city.name + '\t' + city.zone + '\n';
    std::string report = "zone\trule\treason\n";
    // Rows come already sorted by CheckRules.
    for (const ReportLine& line : m_report)
        report += line.zone + '\t' + line.rule + '\t' + line.reason + '\n';
    std::string notes;
    for (const std::string& note : m_notes)
        notes += note + '\n';
    // Writing stops at the first file that fails.
    return WriteWholeFile(folder + "cityzones.tsv", zones) && WriteWholeFile(folder + "daylight-report.tsv", report)
        && WriteWholeFile(folder + "city-notes.txt", notes);
}
