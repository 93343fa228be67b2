// The place chooser's work on the real database. Goals: filtering the world search over
// every city, per typed character, under 2 ms; opening the chooser at the countries and
// filling a large country's cities (the United States) under 20 ms.

#include "CTimeZoneDB.h"
#include "PlaceSearch.h"
#include "SyntheticWorld.h"

#include <benchmark/benchmark.h>

namespace {

void BM_WorldSearchPerCharacter(benchmark::State& state)
{
    if (!UseRealWorldCopy()) {
        state.SkipWithError("the build has no world database");
        return;
    }
    CTimeZoneDB db;
    db.Load();
    CWorldSearch world;
    world.Build(db);
    // "sa", "san", "san ", "san j", ...: each typed character filters every city again.
    const std::wstring typed = L"san jose";
    std::size_t length = 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.Find(std::wstring_view(typed).substr(0, length)));
        length = length == typed.size() ? 2 : length + 1;
    }
    state.counters["cities"] = double(world.Size());
}
BENCHMARK(BM_WorldSearchPerCharacter)->Unit(benchmark::kMicrosecond);

// The world index itself, built at the first search of two characters.
void BM_WorldSearchBuild(benchmark::State& state)
{
    if (!UseRealWorldCopy()) {
        state.SkipWithError("the build has no world database");
        return;
    }
    CTimeZoneDB db;
    db.Load();
    for (auto _ : state) {
        CWorldSearch world;
        benchmark::DoNotOptimize(world.Build(db));
    }
}
BENCHMARK(BM_WorldSearchBuild)->Unit(benchmark::kMillisecond);

void BM_OpenChooserAndFillUnitedStates(benchmark::State& state)
{
    if (!UseRealWorldCopy()) {
        state.SkipWithError("the build has no world database");
        return;
    }
    std::size_t cities = 0;
    for (auto _ : state) {
        CTimeZoneDB db;
        db.Load();
        const auto countries = CountryEntries(db);
        unsigned us = 0;
        db.FindCountry("United States", us);
        cities = CityEntries(db, us).size();
        benchmark::DoNotOptimize(countries.data());
    }
    state.counters["cities"] = double(cities);
}
BENCHMARK(BM_OpenChooserAndFillUnitedStates)->Unit(benchmark::kMillisecond);

}
