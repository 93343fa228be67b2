// The planner file data/plannerUser.dat: parsed from the bytes, then through the file the
// way the planner page opens it (read, resolved against a small world), its grid built and
// written back.

#include "PlannerFile.h"
#include "PlannerGrid.h"

#include "CTimeZoneDBWriter.h"

#include "FuzzFolder.h"

#include <cstdint>
#include <cstdlib>

namespace {

void WriteWorld(const FuzzFolder& folder)
{
    CTimeZoneDBWriter w;
    w.countries = { { "Germany", "DE", "49" }, { "United States", "US", "1" } };
    w.regions = { { 1, "Texas", "TX, USA" } };
    w.cities = { { "Berlin", 0, NO_REGION, 60, 52.52f, 13.41f, true },
                 { "Austin", 1, 0, -360, 30.27f, -97.74f, false } };
    w.zones = { { "CET", "Central European Time", "Europe", 60 } };
    DaylightRule germany;
    germany.countryIndex = 0;
    germany.startText = "LastSunMar 02:00";
    germany.endText = "LastSunOct 02:00";
    DaylightRule texas;
    texas.kind = DaylightRule::eRegions;
    texas.regions = { 0 };
    texas.countryIndex = 1;
    texas.startText = "SecondSunMar 02:00";
    texas.endText = "FirstSunNov 01:00";
    w.rules = { germany, texas };
    w.WriteFiles(Device::FromUtf8(folder.Path() + "data/"));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool world = [] {
        WriteWorld(FuzzFolder::Get());
        return true;
    }();
    (void)world;
    PlannerData parsed;
    if (ParsePlannerFile(data, size, parsed)) {
        // What parses is written back whole (names may only change their encoding to UTF-8).
        const std::vector<unsigned char> again = PlannerFileBytes(parsed);
        PlannerData second;
        if (!ParsePlannerFile(again.data(), again.size(), second) || second.places.size() != parsed.places.size())
            std::abort();
    }
    FuzzFolder::Get().Write("data/plannerUser.dat", data, size);
    PlannerData loaded;
    if (LoadPlanner(loaded)) {
        const auto columns = BuildPlannerColumns(loaded.places, loaded.date);
        for (const auto& column : columns)
            (void)PlannerCellText(column.front().local, true);
        SavePlanner(loaded);
    }
    return 0;
}
