#include "CWorldCompiler.h"

#include "AnsiText.h"
#include "CSourceTable.h"

#include "NameText.h"

#include "CMemBuffer.h"
#include "platform/Clock.h"
#include "platform/Module.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

namespace {

std::string RuleText(const ZoneRule& rule)
{
    return rule.hasDaylight ? rule.startText + " .. " + rule.endText : "no daylight saving";
}

std::string RuleText(const DaylightRule* rule)
{
    return rule ? rule->startText + " .. " + rule->endText : "no daylight saving";
}

// The file time of a "YYYY-MM-DD" day at 00:00 UTC; false for a malformed date.
bool DayToFileTime(const std::string& text, std::uint64_t& instant)
{
    SYSTEMTIME day {};
    int year = 0;
    int month = 0;
    int date = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &year, &month, &date) != 3)
        return false;
    day.wYear = WORD(year);
    day.wMonth = WORD(month);
    day.wDay = WORD(date);
    FILETIME ft {};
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
    out << file.rdbuf();
    bytes = out.str();
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file);
}

bool Gzip(const std::string& from, const std::string& to)
{
    std::string bytes;
    if (!ReadWholeFile(from, bytes))
        return false;
    gzFile file = gzopen(to.c_str(), "wb9");
    if (!file)
        return false;
    const bool written = bytes.empty() || gzwrite(file, bytes.data(), unsigned(bytes.size())) == int(bytes.size());
    return gzclose(file) == Z_OK && written;
}

bool Save(CMemBuffer& buffer, const std::string& path)
{
    return buffer.save_buffer(Device::FromUtf8(path).c_str(), int(buffer.currPosition()));
}

}

bool CWorldCompiler::Fail(const std::string& error)
{
    m_error = error;
    return false;
}

bool CWorldCompiler::Name(const std::string& utf8, std::string& name, const std::string& where)
{
    if (!IsUtf8(utf8))
        return Fail(where + ": \"" + utf8 + "\" is not UTF-8");
    name = CutUtf8(utf8);
    if (name.size() < utf8.size())
        m_notes.push_back("cut " + where + " name \"" + utf8 + "\" to " + std::to_string(name.size()) + " bytes: \"" + name + "\"");
    return true;
}

bool CWorldCompiler::Compile(const std::string& folder)
{
    if (!ReadCountries(folder) || !ReadZones(folder) || !ReadRegions(folder) || !ReadCities(folder)
        || !ReadNamedZones(folder) || !ReadCurrencies(folder) || !ReadVersion(folder))
        return false;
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
        countries.emplace_back(SortKey(country.name), country);
    }
    std::sort(countries.begin(), countries.end(), [](const auto& a, const auto& b) {
        return a.first < b.first;
    });
    for (auto& [key, country] : countries) {
        m_countryIndex[country.countryCode] = unsigned(m_world.countries.size());
        m_world.countries.push_back(country);
    }
    return true;
}

bool CWorldCompiler::ReadZones(const std::string& folder)
{
    CSourceTable table;
    if (!table.Load(folder + "zones.tsv", { "zone", "footer", "irregular" }, m_error))
        return false;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        ZoneRule rule;
        if (!DeriveZoneRule(table.Cell(r, 1), rule))
            return Fail("zones.tsv: " + table.Cell(r, 0) + ": not a POSIX TZ string: " + table.Cell(r, 1));
        if (!table.Cell(r, 2).empty()) {
            const std::string why = "the zone's own transitions differ from its yearly rule on " + table.Cell(r, 2)
                + " (a rule change within the year, or switches such as Ramadan's)";
            rule.reason += rule.reason.empty() ? why : "; " + why;
            rule.exact = false;
        }
        m_zoneRules[table.Cell(r, 0)] = rule;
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
        m_admin1[{ table.Cell(r, 0), table.Cell(r, 1) }] = region;
    }
    return true;
}

bool CWorldCompiler::ReadCities(const std::string& folder)
{
    CSourceTable table;
    if (!table.Load(folder + "cities.tsv", { "geonameid", "country", "admin1", "name", "latitude", "longitude",
                                             "population", "capital", "zone" }, m_error))
        return false;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        City city;
        city.id = std::atol(table.Cell(r, 0).c_str());
        city.country = table.Cell(r, 1);
        city.admin1 = table.Cell(r, 2);
        if (!Name(table.Cell(r, 3), city.name, "cities.tsv"))
            return false;
        city.latitude = std::strtof(table.Cell(r, 4).c_str(), nullptr);
        city.longitude = std::strtof(table.Cell(r, 5).c_str(), nullptr);
        city.population = std::atol(table.Cell(r, 6).c_str());
        city.capital = table.Cell(r, 7) == "1";
        city.zone = table.Cell(r, 8);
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
        if (!(currency.rate > 0) || !DayToFileTime(table.Cell(r, 3), currency.date))
            return Fail("currencies.tsv: " + currency.code + ": bad rate or date");
        currency.flag = std::atoi(table.Cell(r, 4).c_str());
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
    return m_versionText.size() <= 255 || Fail("version.tsv: label longer than 255 bytes");
}

void CWorldCompiler::AssignRegions()
{
    // Countries whose cities differ in offset or rule.
    std::map<std::string, std::set<std::tuple<int, bool, std::string, std::string>>> kinds;
    for (const City& city : m_cities) {
        const ZoneRule& rule = m_zoneRules[city.zone];
        kinds[city.country].insert({ rule.standardOffset, rule.hasDaylight, rule.startText, rule.endText });
    }
    std::set<std::tuple<unsigned, std::string, std::string>> used; // (country index, fold key, admin1)
    for (const City& city : m_cities) {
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
        city.region = found == indexOf.end() ? NO_REGION : found->second;
    }
}

void CWorldCompiler::SettleDuplicateNames()
{
    std::vector<City*> order;
    for (City& city : m_cities)
        order.push_back(&city);
    std::sort(order.begin(), order.end(), [](const City* a, const City* b) {
        return std::tie(b->population, a->id) < std::tie(a->population, b->id);
    });
    // (country, region, name) -> admin1 of the city that holds the name.
    std::map<std::tuple<std::string, WORD, std::string>, std::string> taken;
    std::set<long> dropped;
    for (City* city : order) {
        const auto holder = taken.try_emplace({ city->country, city->region, city->name }, city->admin1);
        if (holder.second)
            continue;
        // Two places of one name in one admin1 are mostly one place recorded twice.
        const auto admin1 = m_admin1.find({ city->country, city->admin1 });
        const bool elsewhere = holder.first->second != city->admin1 && admin1 != m_admin1.end();
        const std::string longer = elsewhere ? city->name + " (" + admin1->second.name + ")" : std::string();
        if (!longer.empty() && longer.size() <= 255 && taken.try_emplace({ city->country, city->region, longer }, city->admin1).second) {
            m_notes.push_back("renamed " + city->name + " (" + city->country + ", " + std::to_string(city->id) + ") to " + longer);
            city->name = longer;
        } else {
            m_notes.push_back("left out " + city->name + " (" + city->country + ", " + std::to_string(city->id)
                              + "): a more populous city of its admin1 has its name");
            dropped.insert(city->id);
        }
    }
    std::erase_if(m_cities, [&](const City& city) { return dropped.count(city.id) > 0; });
}

void CWorldCompiler::EmitCities()
{
    std::sort(m_cities.begin(), m_cities.end(), [this](const City& a, const City& b) {
        return std::make_tuple(m_countryIndex[a.country], SortKey(a.name), a.id)
            < std::make_tuple(m_countryIndex[b.country], SortKey(b.name), b.id);
    });
    unsigned country = ~0u;
    unsigned ordinal = 0;
    for (const City& source : m_cities) {
        CityInfo city;
        city.name = source.name;
        city.countryIndex = WORD(m_countryIndex[source.country]);
        city.regionIndex = source.region;
        city.utcOffset = std::int16_t(m_zoneRules[source.zone].standardOffset);
        city.latitude = source.latitude;
        city.longitude = source.longitude;
        city.capital = source.capital;
        m_world.cities.push_back(city);
        ordinal = city.countryIndex == country ? ordinal + 1 : 0;
        country = city.countryIndex;
        m_cityZones.push_back({ country, ordinal, source.name, source.zone });
    }
}

void CWorldCompiler::BuildRules()
{
    using Texts = std::pair<std::string, std::string>;
    std::vector<std::vector<const City*>> byCountry(m_world.countries.size());
    for (const City& city : m_cities)
        byCountry[m_countryIndex[city.country]].push_back(&city);

    for (unsigned c = 0; c < byCountry.size(); ++c) {
        const auto& cities = byCountry[c];
        if (cities.empty())
            continue;
        auto texts = [this](const City* city) {
            const ZoneRule& rule = m_zoneRules[city->zone];
            return rule.hasDaylight ? Texts { rule.startText, rule.endText } : Texts {};
        };

        // One rule for the whole country.
        const Texts first = texts(cities.front());
        if (!first.first.empty() && std::all_of(cities.begin(), cities.end(), [&](const City* city) { return texts(city) == first; })) {
            DaylightRule rule;
            rule.kind = DaylightRule::eCountry;
            rule.countryIndex = WORD(c);
            rule.startText = first.first;
            rule.endText = first.second;
            m_world.rules.push_back(rule);
            continue;
        }

        // Regions whose cities all share one rule; "" marks a mixed region.
        std::map<WORD, std::optional<Texts>> regionTexts;
        for (const City* city : cities) {
            if (city->region == NO_REGION)
                continue;
            auto [it, added] = regionTexts.try_emplace(city->region, texts(city));
            if (!added && it->second && *it->second != texts(city))
                it->second.reset();
        }
        std::map<Texts, std::vector<WORD>> regionRules; // ordered by texts: a stable file order
        for (const auto& [region, shared] : regionTexts) {
            if (shared && !shared->first.empty())
                regionRules[*shared].push_back(region);
        }
        for (const auto& [shared, regions] : regionRules) {
            DaylightRule rule;
            rule.kind = DaylightRule::eRegions;
            rule.regions = regions;
            rule.countryIndex = WORD(c);
            rule.startText = shared.first;
            rule.endText = shared.second;
            m_world.rules.push_back(rule);
        }

        // City rules for the rest; a name already given another rule stays with the first
        // (the most populous comes first) and CheckRules reports the other.
        std::vector<const City*> byPopulation(cities);
        std::stable_sort(byPopulation.begin(), byPopulation.end(),
                         [](const City* a, const City* b) { return a->population > b->population; });
        std::set<std::string> named;
        for (const City* city : byPopulation) {
            const Texts own = texts(city);
            const bool covered = city->region != NO_REGION && regionTexts[city->region].has_value();
            if (own.first.empty() || covered || !named.insert(city->name).second)
                continue;
            DaylightRule rule;
            rule.kind = DaylightRule::eCity;
            rule.cityName = city->name;
            rule.countryIndex = WORD(c);
            rule.startText = own.first;
            rule.endText = own.second;
            m_world.rules.push_back(rule);
        }
    }
}

void CWorldCompiler::CheckRules()
{
    // The program's matching: the first rule of the country that covers the city.
    std::map<unsigned, std::vector<const DaylightRule*>> byCountry;
    for (const DaylightRule& rule : m_world.rules)
        byCountry[rule.countryIndex].push_back(&rule);
    for (const City& city : m_cities) {
        const unsigned c = m_countryIndex[city.country];
        const DaylightRule* found = nullptr;
        for (const DaylightRule* rule : byCountry[c]) {
            const bool match = rule->kind == DaylightRule::eCity ? rule->cityName == city.name
                : rule->kind == DaylightRule::eRegions ? std::find(rule->regions.begin(), rule->regions.end(), city.region) != rule->regions.end()
                : true;
            if (match) {
                found = rule;
                break;
            }
        }
        const ZoneRule& wanted = m_zoneRules[city.zone];
        const bool same = found ? wanted.hasDaylight && found->startText == wanted.startText && found->endText == wanted.endText
                                : !wanted.hasDaylight;
        if (!same)
            m_report.push_back({ city.zone, RuleText(found),
                                 "city " + city.name + " (" + city.country + ") shares its name with a city of another rule ("
                                     + RuleText(wanted) + ")" });
    }
    std::set<std::string> used;
    for (const City& city : m_cities)
        used.insert(city.zone);
    for (const auto& [zone, rule] : m_zoneRules) {
        if (!rule.exact)
            m_report.push_back({ zone, RuleText(rule), used.count(zone) ? rule.reason : "no city; " + rule.reason });
    }
    std::sort(m_report.begin(), m_report.end(), [](const ReportLine& a, const ReportLine& b) {
        return std::tie(a.zone, a.reason) < std::tie(b.zone, b.reason);
    });
}

bool CWorldCompiler::WriteDataFiles(const std::string& folder) const
{
    if (!m_world.WriteFiles(Device::FromUtf8(folder)))
        return false;

    CMemBuffer currency;
    currency.write_uint(unsigned(m_currencies.size()));
    currency.write_uint(m_base);
    for (const Currency& c : m_currencies) {
        currency.write_string(c.code.c_str());
        currency.write_string(c.name.c_str());
        currency.write_uint(unsigned(c.date & 0xFFFFFFFFu));
        currency.write_uint(unsigned(c.date >> 32));
        currency.write_int(c.flag);
        currency.write_float(c.rate);
    }
    CMemBuffer version;
    version.write_string(m_versionText.c_str());
    version.write_float(m_zoneVersion);
    version.write_float(m_ruleVersion);
    return Save(currency, folder + "currency.dat") && Save(version, folder + "version50.dat");
}

bool CWorldCompiler::WriteUpdateSet(const std::string& dataFolder, const std::string& folder)
{
    std::string version;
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
    for (const ReportLine& line : m_report)
        report += line.zone + '\t' + line.rule + '\t' + line.reason + '\n';
    std::string notes;
    for (const std::string& note : m_notes)
        notes += note + '\n';
    return WriteWholeFile(folder + "cityzones.tsv", zones) && WriteWholeFile(folder + "daylight-report.tsv", report)
        && WriteWholeFile(folder + "city-notes.txt", notes);
}
