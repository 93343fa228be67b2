// hvctl check-time: the program's local time of every city against the IANA time-zone
// database, hour by hour (see CTimeChecker): the 12 months from now, the months from
// --from, or calendar years. Refuses to compare with another tzdata release than the
// data's unless told --any-tzdata.

#include "Commands.h"

#include "CTimeChecker.h"
#include "CTimeZoneDB.h"
#include "TzdataVersion.h"

#include "CMemBuffer.h"

#include "platform/Clock.h"
#include "platform/Module.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The data label of the program folder's version file ("2026-12-13 tzdata 2026f-…").
std::string DataLabel()
{
    // Empty when the file is missing, cannot be loaded, or its first string cannot be read in
    // full.
    CMemBuffer version;
    const std::wstring path = Device::ReadFilePath(L"data/version50.dat");
    if (path.empty() || !version.load_buffer(path.c_str()))
        return {};
    const char* label = version.read_string();
    return version.overrun() || !label ? std::string() : std::string(label);
}

// timegm reads the fields as UTC, unlike mktime, so the result does not depend on the host's time
// zone.
long long UnixSeconds(const SYSTEMTIME& utc)
{
    std::tm t {};
    t.tm_year = utc.wYear - 1900;
    t.tm_mon = utc.wMonth - 1;
    t.tm_mday = utc.wDay;
    t.tm_hour = utc.wHour;
    t.tm_min = utc.wMinute;
    t.tm_sec = utc.wSecond;
    return timegm(&t);
}

// Argument errors exit with 2, the same status CheckArguments uses.
int Refuse(const char* message)
{
    std::fprintf(stderr, "hvctl check-time: %s\n", message);
    return 2;
}

}

// Validates every option before loading anything. It then loads the database, compares tzdata
// releases, loads the side files, runs either the listed years or the span, and prints the
// mismatches and a summary line.
int RunCheckTime(const Arguments& args)
{
    const auto options = { "--year", "--from", "--months", "--zones", "--report" };
    // CheckArguments first answers --help and rejects unknown options, missing values and any
    // plain word. The loop below then only has to collect the --year values.
    if (const int status = CheckArguments(args, "check-time", options, 0, { "--any-tzdata" }); status >= 0)
        return status;
    std::vector<int> years;
    bool anyTzdata = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--any-tzdata") {
            anyTzdata = true;
        } else if (arg == "--year" || arg == "--from" || arg == "--months" || arg == "--zones" || arg == "--report") {
            if (++i >= args.size())
                return Refuse(("no value after " + arg).c_str());
            if (arg == "--year")
                years.push_back(std::atoi(args[i].c_str()));
        } else {
            std::fprintf(stderr, "hvctl check-time: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    for (int year : years) {
        // atoi gives 0 for a non-number, so "--year abc" is refused here as out of range.
        if (year < 1971 || year > 2999) {
            std::fprintf(stderr, "hvctl: year %d out of range\n", year);
            return 2;
        }
    }
    bool hasFrom = false;
    bool hasMonths = false;
    const std::string fromText = Option(args, "--from", {}, &hasFrom);
    const std::string monthsText = Option(args, "--months", "12", &hasMonths);
    if (!years.empty() && (hasFrom || hasMonths))
        return Refuse("--year checks calendar years; --from and --months check a span: use one or the other");
    SYSTEMTIME fromTime {};
    if (hasFrom && !ParseUtc(fromText, fromTime))
        return Refuse("--from wants a time such as 2026-12-13T00:00:00Z");
    if (!hasFrom)
        GetSystemTime(&fromTime);
    // The digit check rejects signs and suffixes that atoi accepts, so "12x" and "+12" are
    // refused. The range check rejects 0 and 121.
    const int months = std::atoi(monthsText.c_str());
    if (months < 1 || months > 120 || monthsText.find_first_not_of("0123456789") != std::string::npos)
        return Refuse("--months wants a whole number of months from 1 to 120");

    // hvdata writes its side files beside the program folder: build/hvdata/ for build/bin/.
    const std::string side = Device::ToUtf8(Device::ProgramFolder()) + "../hvdata/";
    // Both side files default into that folder; --zones and --report override them.
    const std::string zones = Option(args, "--zones", side + "cityzones.tsv");
    const std::string report = Option(args, "--report", side + "daylight-report.tsv");

    CTimeZoneDB db;
    if (!db.Load()) {
        std::fprintf(stderr, "hvctl: no world database in %s\n", Device::ToUtf8(Device::ProgramFolder()).c_str());
        return 1;
    }
    // Comparing with another release of the IANA database finds its changes, not ours.
    const std::string built = TzdataOfLabel(DataLabel());
    const std::string folder = ZoneinfoFolder();
    const std::string installed = InstalledTzdata(folder);
    std::printf("data built from tzdata %s; comparing with the zoneinfo of %s, tzdata %s\n",
                built.empty() ? "(unknown)" : built.c_str(), folder.c_str(), installed.empty() ? "(unknown)" : installed.c_str());
    // Empty labels are compared like any other, so one unknown release differs from a known one.
    // When both are unknown they compare equal and the check goes ahead.
    if (built != installed && !anyTzdata) {
        std::fprintf(stderr,
                     "hvctl check-time: the data was built from tzdata %s but the zoneinfo is tzdata %s; install the same "
                     "release (make deps keeps the newest) or pass --any-tzdata to compare anyway\n",
                     built.empty() ? "(unknown)" : built.c_str(), installed.empty() ? "(unknown)" : installed.c_str());
        return 1;
    }
    CTimeChecker checker;
    if (!checker.LoadSideFiles(zones, report)) {
        std::fprintf(stderr, "hvctl: cannot read the city zones %s (written by hvdata)\n", zones.c_str());
        return 1;
    }
    if (!years.empty()) {
        checker.Run(db, years);
    } else {
        // Whole hours from the start, as the checker samples half past each.
        const long long from = UnixSeconds(fromTime) / 3600 * 3600;
        std::tm end {};
        const std::time_t start = std::time_t(from);
        gmtime_r(&start, &end);
        // timegm normalises a month past December and a day past a month's end. So 12 months from
        // 2026-12-13 ends on 2027-12-13 at the same hour.
        end.tm_mon += months;
        checker.Run(db, from, timegm(&end));
        char text[64];
        std::tm first {};
        gmtime_r(&start, &first);
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &first);
        std::printf("checking %d months from %s\n", months, text);
    }

    // Each mismatched zone prints its count, city count and first mismatch. It prints NOT IN THE
    // REPORT when the checker gives no reason.
    for (const CTimeChecker::ZoneResult& zone : checker.Mismatches()) {
        const std::string reason = checker.Reason(zone);
        std::printf("%s: %lld city-hours mismatched (%u cities), first %s\n    reason: %s\n", zone.zone.c_str(),
                    zone.mismatched, zone.cities, zone.firstMismatch.c_str(),
                    reason.empty() ? "NOT IN THE REPORT" : reason.c_str());
    }
    if (checker.Missing())
        std::printf("%u listed cities not in the database (hvdata's side files are of other data)\n", checker.Missing());
    // Zero city-hours prints 0% instead of dividing by zero.
    const double percent = checker.CityHours() ? 100.0 * double(checker.Mismatched()) / double(checker.CityHours()) : 0.0;
    std::printf("checked %lld city-hours, %lld mismatched (%.3f%%)\n", checker.CityHours(), checker.Mismatched(), percent);
    // Mismatches are only printed; the exit status stays 0 whatever is found.
    return 0;
}
