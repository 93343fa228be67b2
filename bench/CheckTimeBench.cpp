// The accuracy checker on the real world data of the build (build/bin/data and hvdata's
// build/hvdata/cityzones.tsv). Goal: the default run, two years of every city, well under
// a minute, so one year should stay under 30 seconds.

#include "CTimeChecker.h"
#include "CTimeZoneDB.h"

#include "platform/Module.h"

#include <benchmark/benchmark.h>

namespace {

void CheckOneYear(benchmark::State& state)
{
    CTimeZoneDB db;
    CTimeChecker checker;
    const std::string side = Device::ToUtf8(Device::ProgramFolder()) + "../hvdata/";
    if (!db.Load() || !checker.LoadSideFiles(side + "cityzones.tsv", side + "daylight-report.tsv")) {
        state.SkipWithError("no compiled world data beside the benchmark");
        return;
    }
    for (auto _ : state) {
        checker.Run(db, { 2026 });
        benchmark::DoNotOptimize(checker.Mismatched());
    }
    state.counters["city-hours"] = double(checker.CityHours());
}

}

BENCHMARK(CheckOneYear)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
