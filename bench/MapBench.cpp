// The day/night map at 840 × 420 (a 480 × 640 screen), headless. Goals: computing and
// composing the night under 3 ms; a full paint of the map screen (tiling, marker or zone
// labels, arrows, time) under 2 ms.

#include "CAppSettings.h"
#include "CMainFrame.h"
#include "CMapView.h"
#include "NightOverlay.h"
#include "CTimeZoneDB.h"
#include "Program.h"
#include "SyntheticWorld.h"

#include "AreaScale.h"
#include "CImage.h"

#include "platform/Display.h"
#include "platform/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The day map is found beside the running executable through /proc/self/exe, so it is the build's
// own picture even after HORAVISTA_PROGRAM_DIR has been pointed at a temporary copy; both
// benchmarks read it from here.
const std::filesystem::path kBuiltDayMap =
    std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Graphics/daymap_640x320.jpg";

// Only the overlay drawing and the composition are timed: the day map is scaled to 840 × 420 once,
// before the loop.
void BM_NightOverlayAndCompose840x420(benchmark::State& state)
{
    CImage picture;
    CBitmapBuffer day, overlay, composed;
    // The checks short-circuit, so scaling runs only after a successful load; any failed setup
    // step skips the benchmark instead of timing empty buffers.
    if (!picture.LoadFile(kBuiltDayMap.wstring().c_str()) || !ScalePictureByArea(*picture.Picture(), day, 840, 420)
        || !overlay.CreateDib32(840, 420)) {
        state.SkipWithError("no day map beside the benchmark");
        return;
    }
    // A fixed instant (21 June 2026, 12:00, with the day-of-week field left 0) gives every
    // iteration the same sun and so the same night shape.
    const SunPlace sun = SunPlaceAt(SYSTEMTIME { 2026, 6, 0, 21, 12, 0, 0, 0 });
    for (auto _ : state) {
        DrawNightOverlay(overlay, sun, 16);
        ComposeMap(day, overlay, composed);
        // Reading the composed row keeps the composition from being optimized away.
        benchmark::DoNotOptimize(composed.Row(0));
    }
}

// The program on the real world with one place, a city (0) or a zone (1), started on the map.
bool PrepareMapProgram(benchmark::State& state, bool zone)
{
    // This call sets HORAVISTA_PROGRAM_DIR, which the folder read below depends on, so it has to
    // come first.
    if (!UseRealWorldCopy()) {
        state.SkipWithError("the build has no world database");
        return false;
    }
    // Static, so one temporary device folder is made on the first call and reused by both the city
    // and the zone runs.
    static const std::string device = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "hv-bench-map-XXXXXX").string();
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }();
    setenv("HORAVISTA_DEVICE_DIR", device.c_str(), 1);
    setenv("HORAVISTA_VIDEO", "headless", 1);
    const std::filesystem::path folder = std::getenv("HORAVISTA_PROGRAM_DIR");
    std::error_code ignored;
    // The error_code overloads swallow failures here and below, so the preparation never throws.
    std::filesystem::create_directories(folder / "Graphics", ignored);
    std::filesystem::copy_file(kBuiltDayMap, folder / "Graphics/daymap_640x320.jpg",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    // Removes a list saved by an earlier benchmark in the same copy, so it cannot stand beside the
    // one-place list saved below.
    std::filesystem::remove(folder / "data/localDB.dat", ignored);
    // Written before StartProgram so the program started afterwards reads it.
    Device::RegistrySetDword(HKEY_CURRENT_USER, L"Software\\Quillfern\\Horavista", L"View", 1);
    CTimeZoneDB db;
    db.Load();
    CPlaceList places;
    if (zone) {
        auto place = std::make_unique<CZonePlace>();
        // A place that fails to resolve is dropped, and the count check at the end then makes the
        // preparation fail.
        if (CPlaceList::ResolveZonePlace(db, *place))
            places.AddPlace(std::move(place));
    } else {
        auto place = std::make_unique<CCityPlace>();
        if (CPlaceList::ResolveCityPlace(db, *place))
            places.AddPlace(std::move(place));
    }
    return places.SavePlaces() && places.Count() == 1;
}

void BM_PaintMapScreen(benchmark::State& state)
{
    // range(0) picks the place: 0 for a city, anything else for a zone.
    if (!PrepareMapProgram(state, state.range(0) != 0))
        return;
    ProgramRun run = StartProgram();
    // Lets the deferred start finish before the screen is inspected or timed.
    Device::RunUntilIdle();
    auto* view = static_cast<CMapView*>(run.frame->Screen(eMapScreen));
    HWND map = view->Map().Handle();
    if (run.frame->CurrentScreen() != eMapScreen || view->Map().MapWidth() != 840) {
        state.SkipWithError("the map is not the screen shown, or not 840 × 420");
    } else {
        for (auto _ : state) {
            // FALSE asks for no background erase; each iteration repaints the whole map.
            InvalidateRect(map, nullptr, FALSE);
            UpdateWindow(map);
        }
    }
    ShutdownProgram(run);
    MSG quit {};
    // Drains the WM_QUIT left by the shutdown, so the next benchmark's message loop does not end
    // at once.
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}

BENCHMARK(BM_NightOverlayAndCompose840x420)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMapScreen)->Arg(0)->Arg(1)->ArgName("zone")->Unit(benchmark::kMillisecond);
