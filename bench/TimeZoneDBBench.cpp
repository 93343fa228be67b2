// The world database on a synthetic world of 30,000 cities in 250 countries.
// Goals: Load under 1 ms (only the index tables are read), GetCity under 2 µs.

#include "CTimeZoneDB.h"
#include "CTimeZoneDBWriter.h"

#include "platform/Module.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr unsigned kCountries = 250;
constexpr unsigned kCitiesPerCountry = 120;

// Writes the synthetic world once into a temporary program folder.
class SyntheticWorld {
public:
    SyntheticWorld()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "hv-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_folder = pattern + "/";
        std::filesystem::create_directory(m_folder + "data");
        setenv("HORAVISTA_PROGRAM_DIR", m_folder.c_str(), 1);

        CTimeZoneDBWriter world;
        for (unsigned c = 0; c < kCountries; ++c) {
            world.countries.push_back({ "Country " + std::to_string(c), "C" + std::to_string(c % 10), std::to_string(c) });
            world.regions.push_back({ WORD(c), "Region " + std::to_string(c), "R" + std::to_string(c) });
            for (unsigned k = 0; k < kCitiesPerCountry; ++k) {
                const WORD region = k % 2 ? WORD(c) : NO_REGION;
                world.cities.push_back({ "City " + std::to_string(c) + "-" + std::to_string(k), WORD(c), region,
                                         std::int16_t(int(c % 48) * 30 - 720), float(k % 180) - 90.0f,
                                         float(c % 360) - 180.0f, k == 0 });
            }
            DaylightRule rule;
            rule.countryIndex = WORD(c);
            rule.startText = "LastSunMar 02:00";
            rule.endText = "LastSunOct 02:00";
            world.rules.push_back(rule);
        }
        for (unsigned z = 0; z < 150; ++z)
            world.zones.push_back({ "Z" + std::to_string(z), "Zone " + std::to_string(z), "World", std::int16_t(z) });
        if (!world.WriteFiles(Device::FromUtf8(m_folder + "data/")))
            std::abort();
    }
    ~SyntheticWorld()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

SyntheticWorld& World()
{
    static SyntheticWorld world;
    return world;
}

void BM_Load(benchmark::State& state)
{
    World();
    for (auto _ : state) {
        CTimeZoneDB db;
        benchmark::DoNotOptimize(db.Load());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_GetCity(benchmark::State& state)
{
    World();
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
    World();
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
