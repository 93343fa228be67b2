// hvctl check-time: the program's local time of every city against the IANA time-zone
// database, hour by hour (see CTimeChecker).

#include "Commands.h"

#include "CTimeChecker.h"
#include "CTimeZoneDB.h"

#include "platform/Clock.h"
#include "platform/Module.h"

#include <cstdio>
#include <cstdlib>

int RunCheckTime(const Arguments& args)
{
    if (const int status = CheckArguments(args, "check-time", { "--year", "--zones", "--report" }); status >= 0)
        return status;
    std::vector<int> years;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--year")
            years.push_back(std::atoi(args[i + 1].c_str()));
    }
    if (years.empty()) {
        SYSTEMTIME now {};
        GetSystemTime(&now);
        years = { now.wYear, now.wYear + 1 };
    }
    for (int year : years) {
        if (year < 1971 || year > 2999) {
            std::fprintf(stderr, "hvctl: year %d out of range\n", year);
            return 2;
        }
    }

    // hvdata writes its side files beside the program folder: build/hvdata/ for build/bin/.
    const std::string side = Device::ToUtf8(Device::ProgramFolder()) + "../hvdata/";
    const std::string zones = Option(args, "--zones", side + "cityzones.tsv");
    const std::string report = Option(args, "--report", side + "daylight-report.tsv");

    CTimeZoneDB db;
    if (!db.Load()) {
        std::fprintf(stderr, "hvctl: no world database in %s\n", Device::ToUtf8(Device::ProgramFolder()).c_str());
        return 1;
    }
    CTimeChecker checker;
    if (!checker.LoadSideFiles(zones, report)) {
        std::fprintf(stderr, "hvctl: cannot read the city zones %s (written by hvdata)\n", zones.c_str());
        return 1;
    }
    checker.Run(db, years);

    for (const CTimeChecker::ZoneResult& zone : checker.Mismatches()) {
        const std::string reason = checker.Reason(zone);
        std::printf("%s: %lld city-hours mismatched (%u cities), first %s\n    reason: %s\n", zone.zone.c_str(),
                    zone.mismatched, zone.cities, zone.firstMismatch.c_str(),
                    reason.empty() ? "NOT IN THE REPORT" : reason.c_str());
    }
    if (checker.Missing())
        std::printf("%u listed cities not in the database (hvdata's side files are of other data)\n", checker.Missing());
    const double percent = checker.CityHours() ? 100.0 * double(checker.Mismatched()) / double(checker.CityHours()) : 0.0;
    std::printf("checked %lld city-hours, %lld mismatched (%.3f%%)\n", checker.CityHours(), checker.Mismatched(), percent);
    return 0;
}
