// The place list and the sun. Goals: GetPlaceTime for 50 places under 20 µs in all;
// ResolveAll of 50 places under 10 ms against the real database (the synthetic world
// when the build has none).

#include "CPlaceList.h"
#include "CTimeZoneDB.h"
#include "PlaceTime.h"
#include "Sun.h"
#include "SyntheticWorld.h"

#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int kPlaces = 50;

// A list of 50 places spread over the database: cities of many countries and a few zones.
void FillList(CPlaceList& list)
{
    CTimeZoneDB db;
    if (!db.Load())
        std::abort();
    for (int i = 0; list.Count() < kPlaces && i < kPlaces * 4; ++i) {
        std::unique_ptr<CPlace> place;
        if (i % 10 == 9 && db.ZoneCount() > 0) {
            auto zone = std::make_unique<CZonePlace>();
            zone->zoneIndex = WORD(i % db.ZoneCount());
            if (CPlaceList::ResolveZonePlace(db, *zone))
                place = std::move(zone);
        } else {
            auto city = std::make_unique<CCityPlace>();
            city->countryIndex = WORD((i * 37) % db.CountryCount());
            city->cityRef = WORD(i % 3);
            if (CPlaceList::ResolveCityPlace(db, *city))
                place = std::move(city);
        }
        if (place)
            list.AddPlace(std::move(place));
    }
}

void UseWorld(benchmark::State& state)
{
    const bool real = UseRealWorldCopy();
    if (!real)
        UseSyntheticWorld();
    state.SetLabel(real ? "real database" : "synthetic world");
    std::filesystem::remove(std::filesystem::path(std::getenv("HORAVISTA_PROGRAM_DIR")) / "data/localDB.dat");
}

void BM_GetPlaceTime50(benchmark::State& state)
{
    UseWorld(state);
    CPlaceList list;
    FillList(list);
    for (auto _ : state) {
        for (int i = 0; i < list.Count(); ++i) {
            SYSTEMTIME local {};
            benchmark::DoNotOptimize(GetPlaceTime(list, i, local));
        }
    }
    state.counters["places"] = list.Count();
}
BENCHMARK(BM_GetPlaceTime50)->Unit(benchmark::kMicrosecond);

void BM_ResolveAll50(benchmark::State& state)
{
    UseWorld(state);
    CPlaceList list;
    FillList(list);
    for (auto _ : state)
        list.ResolveAll();
    state.counters["places"] = list.Count();
}
BENCHMARK(BM_ResolveAll50)->Unit(benchmark::kMillisecond);

// The minute tick at a year change: every city's daylight period computed again. Goal:
// under 1 ms for 50 places (it runs on the window thread).
void BM_RenewDaylightPeriods50AtNewYear(benchmark::State& state)
{
    UseWorld(state);
    CPlaceList list;
    FillList(list);
    SYSTEMTIME newYear { 2027, 1, 0, 1, 0, 0, 30, 0 };
    SYSTEMTIME oldYear { 2026, 12, 0, 31, 23, 59, 30, 0 };
    DeviceClock::SetLocalBias(0);
    bool odd = false;
    for (auto _ : state) {
        DeviceClock::SetFixed((odd = !odd) ? newYear : oldYear);
        benchmark::DoNotOptimize(list.RenewDaylightPeriods());
    }
    DeviceClock::UseRealClock();
    DeviceClock::ClearLocalBias();
    state.counters["places"] = list.Count();
}
BENCHMARK(BM_RenewDaylightPeriods50AtNewYear)->Unit(benchmark::kMicrosecond);

void BM_SunriseSunset(benchmark::State& state)
{
    int day = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SunriseSunset(2026, 6, day, 51.5, -0.12, kOfficialZenith, true));
        day = day % 28 + 1;
    }
}
BENCHMARK(BM_SunriseSunset);

}
