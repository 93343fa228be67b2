// The planner file data/plannerUser.dat: parsed from the bytes, then through the file the
// way the planner page opens it (read, resolved against a small world), its grid built and
// written back.

#include "PlannerFile.h"
#include "PlannerGrid.h"

#include "SmallWorld.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool world = [] {
        WriteSmallWorld(FuzzFolder::Get());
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
