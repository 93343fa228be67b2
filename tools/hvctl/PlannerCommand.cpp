// hvctl planner --date YYYY-MM-DD PLACE...: the meeting planner's grid for the places as
// text, the program's own computation: a header line of the place labels, then a line per
// hour from midnight of the date in the first place, a column per place as
// "Wkd HH:MM colour", columns separated by tabs.

#include "Commands.h"

#include "CTimeZoneDB.h"
#include "MonthGrid.h"
#include "NameLookup.h"
#include "PlannerFile.h"
#include "PlannerGrid.h"

#include "platform/Module.h"

#include <cstdio>
#include <memory>

namespace {

// "2026-03-29" exactly; false for anything else or a day the month lacks.
bool ParseDate(const std::string& text, SYSTEMTIME& date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    char end = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-'
        || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3)
        return false;
    if (year < 1601 || day < 1 || day > DaysInMonth(year, month))
        return false;
    date = SYSTEMTIME {};
    date.wYear = WORD(year);
    date.wMonth = WORD(month);
    date.wDay = WORD(day);
    date.wDayOfWeek = WORD(WeekdayOf(year, month, day));
    return true;
}

// A place as typed: what `hvctl time` finds; else "City, Country" with the country named
// after the last comma. The best match, or null with a message on stderr.
std::unique_ptr<CPlace> FindTyped(CTimeZoneDB& db, const std::string& typed)
{
    std::vector<std::string> allNames;
    auto found = FindPlaces(db, typed, -1, allNames);
    const std::size_t comma = typed.rfind(',');
    if (found.empty() && comma != std::string::npos) {
        std::string city = typed.substr(0, comma);
        std::string country = typed.substr(comma + 1);
        while (!country.empty() && country.front() == ' ')
            country.erase(country.begin());
        unsigned index = 0;
        if (!FindCountryTyped(db, country, index))
            return nullptr;
        found = FindPlaces(db, city, int(index), allNames);
    }
    if (found.empty()) {
        ReportNoMatch("city or zone", typed, ClosestNames(typed, std::move(allNames)));
        return nullptr;
    }
    return std::move(found.front());
}

}

int RunPlanner(const Arguments& args)
{
    if (const int status = CheckArguments(args, "planner", { "--date" }, kMaxPlannerPlaces); status >= 0)
        return status;
    bool hasDate = false;
    const std::string dateText = Option(args, "--date", {}, &hasDate);
    PlannerData data;
    if (!hasDate || !ParseDate(dateText, data.date)) {
        std::fprintf(stderr, "hvctl planner: --date YYYY-MM-DD is needed (got \"%s\")\nusage: hvctl %s\n",
                     dateText.c_str(), CommandUsage("planner"));
        return 2;
    }
    std::vector<std::string> typed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--date")
            ++i;
        else
            typed.push_back(args[i]);
    }
    if (typed.empty()) {
        std::fprintf(stderr, "hvctl planner: no place given\nusage: hvctl %s\n", CommandUsage("planner"));
        return 2;
    }

    CTimeZoneDB db;
    if (!db.Load()) {
        std::fprintf(stderr, "hvctl: no world database in %s\n", Device::ToUtf8(Device::ProgramFolder()).c_str());
        return 1;
    }
    for (const std::string& name : typed) {
        auto place = FindTyped(db, name);
        if (!place)
            return 1;
        data.places.push_back(std::move(place));
    }

    const std::vector<PlannerColumn> columns = BuildPlannerColumns(data.places, data.date);
    CPlannerTexts texts(true);
    for (std::size_t c = 0; c < data.places.size(); ++c)
        std::printf("%s%s", c ? "\t" : "", Device::ToUtf8(PlannerLabel(*data.places[c])).c_str());
    std::printf("\n");
    for (int row = 0; row < kPlannerRows; ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const PlannerCell& cell = columns[c][std::size_t(row)];
            std::printf("%s%s %s", c ? "\t" : "", Device::ToUtf8(texts.Text(cell.local)).c_str(),
                        PlannerBandName(cell.band));
        }
        std::printf("\n");
    }
    return 0;
}
