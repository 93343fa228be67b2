// The world database on a synthetic world of 30,000 cities in 250 countries.
// Goals: Load under 1 ms (only the index tables are read), GetCity under 2 µs.

#include "CTimeZoneDB.h"
#include "SyntheticWorld.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_Load(benchmark::State& state)
{
    UseSyntheticWorld();
    for (auto _ : state) {
        CTimeZoneDB db;
        benchmark::DoNotOptimize(db.Load());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_GetCity(benchmark::State& state)
{
    UseSyntheticWorld();
    CTimeZoneDB db;
    db.Load();
    unsigned i = 0;
    for (auto _ : state) {
        // Spread over countries and ordinals, the last city of a country included.
        const unsigned country = (i * 97) % kCountries;
        const unsigned ordinal = (i * 31) % kCitiesPerCountry;
        CityInfo city;
        benchmark::DoNotOptimize(db.GetCity(country, ordinal, city));
        ++i;
    }
}
BENCHMARK(BM_GetCity);

void BM_FindCity(benchmark::State& state)
{
    UseSyntheticWorld();
    CTimeZoneDB db;
    db.Load();
    unsigned i = 0;
    for (auto _ : state) {
        const unsigned country = (i * 97) % kCountries;
        const unsigned ordinal = (i * 31) % kCitiesPerCountry;
        const std::string name = "City " + std::to_string(country) + "-" + std::to_string(ordinal);
        unsigned found = 0;
        benchmark::DoNotOptimize(db.FindCity(name, country, ordinal % 2 ? WORD(country) : NO_REGION, found));
        ++i;
    }
}
BENCHMARK(BM_FindCity);

}
