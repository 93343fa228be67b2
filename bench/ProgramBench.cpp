// The program on the real database, headless. Goals: a full paint of the world clock list
// with 12 places at 480 × 640 under 4 ms; the deferred start with 12 places under 150 ms.

#include "CAppSettings.h"
#include "CClockListView.h"
#include "CTimeZoneDB.h"
#include "Program.h"
#include "SyntheticWorld.h"

#include "platform/Display.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A program folder with the real world and 12 places, and a device of its own.
bool PrepareProgram(benchmark::State& state)
{
    if (!UseRealWorldCopy()) {
        state.SkipWithError("the build has no world database");
        return false;
    }
    static const std::string device = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "hv-bench-device-XXXXXX").string();
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }();
    setenv("HORAVISTA_DEVICE_DIR", device.c_str(), 1);
    setenv("HORAVISTA_VIDEO", "headless", 1);
    const std::filesystem::path list = std::filesystem::path(std::getenv("HORAVISTA_PROGRAM_DIR")) / "data/localDB.dat";
    std::filesystem::remove(list);
    CTimeZoneDB db;
    db.Load();
    CPlaceList places;
    for (unsigned country = 0; places.Count() < 12 && country < db.CountryCount(); country += 17) {
        auto city = std::make_unique<CCityPlace>();
        city->countryIndex = WORD(country);
        if (CPlaceList::ResolveCityPlace(db, *city))
            places.AddPlace(std::move(city));
    }
    return places.SavePlaces();
}

void Shutdown(ProgramRun& run)
{
    ShutdownProgram(run);
    MSG quit {};
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

void BM_PaintWorldClockList12(benchmark::State& state)
{
    if (!PrepareProgram(state))
        return;
    ProgramRun run = StartProgram();
    Device::RunUntilIdle();
    HWND list = static_cast<CClockListView*>(run.frame->Screen(0))->List().Handle();
    for (auto _ : state) {
        InvalidateRect(list, nullptr, FALSE);
        UpdateWindow(list);
    }
    state.counters["places"] = CAppSettings::Instance().Places().Count();
    Shutdown(run);
}

// From nothing to the frame's first paint (the loading text).
void BM_StartToFirstFrame(benchmark::State& state)
{
    if (!PrepareProgram(state))
        return;
    for (auto _ : state) {
        ProgramRun run = StartProgram();
        UpdateWindow(run.frame->Handle());
        state.PauseTiming();
        Shutdown(run);
        state.ResumeTiming();
    }
}

// The deferred start: settings, the place list with the database, theme images, screens.
void BM_DeferredStart12(benchmark::State& state)
{
    if (!PrepareProgram(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        ProgramRun run = StartProgram();
        UpdateWindow(run.frame->Handle());
        state.ResumeTiming();
        Device::RunUntilIdle();
        state.PauseTiming();
        Shutdown(run);
        state.ResumeTiming();
    }
}

}

BENCHMARK(BM_PaintWorldClockList12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeferredStart12)->Unit(benchmark::kMillisecond)->Iterations(10);
