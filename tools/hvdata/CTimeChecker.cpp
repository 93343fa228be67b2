/*
 * Checks the program's daylight rules against the system's IANA zone data for a list of cities.
 * Run resolves each listed city in the database and groups cities by zone, offset and rule. It
 * samples each group hourly, comparing CRuleClock's offset with localtime_r run under that zone's
 * TZ. The totals and per-zone results stay in members, where CityHours, Mismatched, Missing,
 * Mismatches and Reason read them after Run.
 */
#include "CTimeChecker.h"

#include "CSourceTable.h"
#include "ZoneFit.h"

#include "platform/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <tuple>

namespace {

// Whole hours print without minutes: 120 gives "+02", and -330 gives "-05:30".
std::string OffsetText(int minutes)
{
    const char sign = minutes < 0 ? '-' : '+';
    const int size = std::abs(minutes);
    char text[16];
    if (size % 60)
        std::snprintf(text, sizeof text, "%c%02d:%02d", sign, size / 60, size % 60);
    else
        std::snprintf(text, sizeof text, "%c%02d", sign, size / 60);
    return text;
}

// Sets TZ for the duration of a scope and puts the old value back.
class CZoneScope {
public:
    // Records whether TZ was set and its value, so the destructor restores exactly that state,
    // including an unset TZ.
    CZoneScope()
    {
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
    }
    ~CZoneScope()
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        // tzset makes the C library read TZ again; without it, localtime_r could keep using the
        // previous zone.
        tzset();
    }
    CZoneScope(const CZoneScope&) = delete;
    CZoneScope& operator=(const CZoneScope&) = delete;

    void Use(const std::string& zone)
    {
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }

private:
    std::optional<std::string> m_saved;
};

}

bool CTimeChecker::LoadSideFiles(const std::string& cityZones, const std::string& report)
{
    CSourceTable table;
    std::string error;
    if (!table.Load(cityZones, { "country", "ordinal", "name", "zone" }, error))
        return false;
    m_cities.clear();
    for (std::size_t r = 0; r < table.RowCount(); ++r)
        m_cities.push_back({ unsigned(std::atoi(table.Cell(r, 0).c_str())), unsigned(std::atoi(table.Cell(r, 1).c_str())),
                             table.Cell(r, 2), table.Cell(r, 3) });
    CSourceTable reasons;
    // The report is optional: a failed load leaves the reasons as they were and the method still
    // returns true. Several rows for one zone are joined with "; ".
    if (reasons.Load(report, { "zone", "reason" }, error)) {
        for (std::size_t r = 0; r < reasons.RowCount(); ++r) {
            std::string& reason = m_reasons[reasons.Cell(r, 0)];
            reason += (reason.empty() ? "" : "; ") + reasons.Cell(r, 1);
        }
    }
    return true;
}

std::string CTimeChecker::Reason(const ZoneResult& zone) const
{
    const auto found = m_reasons.find(zone.zone);
    if (found != m_reasons.end())
        return found->second;
    // This fixed reason is used when every mismatched city-hour fell on the end instant of a
    // daylight period.
    if (zone.atEnd == zone.mismatched)
        return "only at the exact end instant of the daylight period, which the program counts as daylight time";
    return {};
}

std::vector<CTimeChecker::ZoneResult> CTimeChecker::Mismatches() const
{
    std::vector<ZoneResult> zones;
    for (const auto& [zone, result] : m_zones) {
        if (result.mismatched)
            zones.push_back(result);
    }
    return zones;
}

void CTimeChecker::Run(CTimeZoneDB& db, const std::vector<int>& years)
{
    std::vector<std::pair<long long, long long>> spans;
    for (int year : years) {
        std::tm first {};
        first.tm_year = year - 1900;
        first.tm_mday = 1;
        std::tm next = first;
        next.tm_year += 1;
        // Each span runs from 1 January 00:00 UTC of the year to the same instant of the next
        // year; timegm builds both from the tm fields.
        spans.emplace_back(timegm(&first), timegm(&next));
    }
    RunSpans(db, spans);
}

void CTimeChecker::Run(CTimeZoneDB& db, long long from, long long to)
{
    RunSpans(db, { { from, to } });
}

void CTimeChecker::RunSpans(CTimeZoneDB& db, const std::vector<std::pair<long long, long long>>& spans)
{
    m_zones.clear();
    m_cityHours = m_mismatched = 0;
    m_missing = 0;

    // Cities that share zone, offset and rule give the same answers: one group each.
    struct Group {
        int offset;
        const DaylightRule* rule;
        unsigned cities;
    };
    // Keyed by zone name, offset and rule address, so each distinct combination is timed once and
    // its results are counted for all its cities.
    std::map<std::tuple<std::string, int, const DaylightRule*>, Group> groups;
    for (const CWorldCompiler::CityZone& listed : m_cities) {
        CityInfo city;
        // A city counts as missing when the database has no city at that country and ordinal, or
        // holds a different name or country there.
        if (!db.GetCity(listed.country, listed.ordinal, city) || city.name != listed.name || city.countryIndex != listed.country) {
            ++m_missing;
            continue;
        }
        const DaylightRule* rule = db.MatchDaylightRule(listed.country, city.regionIndex, city.name);
        auto [it, added] = groups.try_emplace({ listed.zone, city.utcOffset, rule }, Group { city.utcOffset, rule, 0 });
        ++it->second.cities;
        ZoneResult& zone = m_zones[listed.zone];
        zone.zone = listed.zone;
        ++zone.cities;
    }

    std::map<std::string, long long> firstSeen; // zone -> UTC seconds of its first mismatch
    CZoneScope scope;
    for (const auto& [key, group] : groups) {
        scope.Use(std::get<0>(key));
        ZoneResult& zone = m_zones[std::get<0>(key)];
        const bool saving = group.rule && group.rule->HasDaylight();
        // A rule without daylight gives CRuleClock empty start and end texts.
        CRuleClock clock(group.offset, saving ? group.rule->startText : std::string(),
                         saving ? group.rule->endText : std::string());
        for (const auto& [from, to] : spans) {
            // Samples start 30 minutes after `from` and repeat hourly, which for a year span is
            // half past each hour UTC. A 365-day year gives 8760 samples, so a group of 3 cities
            // adds 26280 city-hours.
            for (long long t = from + 1800; t < to; t += 3600) {
                bool atEnd = false;
                const int program = clock.OffsetAt(t, &atEnd);

                const std::time_t utc = std::time_t(t);
                std::tm iana {};
                localtime_r(&utc, &iana);
                // tm_gmtoff is in seconds east of UTC; dividing by 60 gives minutes, the unit of
                // the program's offset.
                const int reference = int(iana.tm_gmtoff / 60);

                m_cityHours += group.cities;
                if (program == reference)
                    continue;
                m_mismatched += group.cities;
                zone.mismatched += group.cities;
                if (atEnd)
                    zone.atEnd += group.cities;
                const auto seen = firstSeen.find(zone.zone);
                // One zone can span several groups, visited in key order, so the earliest mismatch
                // across all of them is kept rather than the first one found.
                if (seen == firstSeen.end() || t < seen->second) {
                    firstSeen[zone.zone] = t;
                    std::tm when {};
                    gmtime_r(&utc, &when);
                    char text[96];
                    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d UTC: program %s, IANA %s", when.tm_year + 1900,
                                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, OffsetText(program).c_str(),
                                  OffsetText(reference).c_str());
                    zone.firstMismatch = text;
                }
            }
        }
    }
}
