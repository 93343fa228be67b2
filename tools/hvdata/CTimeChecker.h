#pragma once
// Compares the program's local time of every city with the IANA time-zone database.
//
// For each city and each hour checked, at half past the hour UTC, the program's answer is
// the city's standard offset plus 60 minutes inside its daylight period, the period
// resolved for the year and month of the city's local standard date, as a device in that
// city would (CRuleClock). The IANA answer is the C library's
// local time with TZ set to the city's zone, read from the installed zoneinfo (a POSIX TZ
// string serves as a zone too). Cities with the same zone, offset and rule are computed once.
//
// Changes the process's TZ while it runs and restores it; not for threaded callers.

#include "CTimeZoneDB.h"
#include "CWorldCompiler.h"

#include <map>
#include <string>
#include <vector>

class CTimeChecker {
public:
    struct ZoneResult {
        std::string zone;
        unsigned cities { 0 };
        long long mismatched { 0 };  // city-hours
        long long atEnd { 0 };       // of them, at the exact end instant of the daylight period
        std::string firstMismatch;   // e.g. "2026-03-29 00:30 UTC: program +01, IANA +02"
    };

    // The city -> zone list (hvdata's cityzones.tsv) and the report's reasons per zone
    // (daylight-report.tsv; optional). False when the list cannot be read.
    bool LoadSideFiles(const std::string& cityZones, const std::string& report);
    void SetCities(std::vector<CWorldCompiler::CityZone> cities) { m_cities = std::move(cities); }
    void SetReasons(std::map<std::string, std::string> reasons) { m_reasons = std::move(reasons); }

    // Checks every listed city found in `db` for the calendar `years`, or for the hours from
    // `from` up to `to` (unix seconds). Cities of the list that the database does not hold
    // (another data version) count in Missing().
    void Run(CTimeZoneDB& db, const std::vector<int>& years);
    void Run(CTimeZoneDB& db, long long from, long long to);

    long long CityHours() const { return m_cityHours; }
    long long Mismatched() const { return m_mismatched; }
    unsigned Missing() const { return m_missing; }
    // Zones with at least one mismatch, in zone order.
    std::vector<ZoneResult> Mismatches() const;
    // The report's reason for a zone's mismatches, or empty. Mismatches only at the exact end
    // instant of a daylight period have their own reason: the program counts that instant
    // as daylight time (both ends of the period are inclusive), while the clocks have already
    // gone back. Half-hour zones meet it at half past an hour UTC, e.g. Adelaide's
    // "FirstSunApr 02:00" is 16:30 UTC.
    std::string Reason(const ZoneResult& zone) const;

private:
    void RunSpans(CTimeZoneDB& db, const std::vector<std::pair<long long, long long>>& spans);

    std::vector<CWorldCompiler::CityZone> m_cities;
    std::map<std::string, std::string> m_reasons;
    std::map<std::string, ZoneResult> m_zones;
    long long m_cityHours { 0 };
    long long m_mismatched { 0 };
    unsigned m_missing { 0 };
};
