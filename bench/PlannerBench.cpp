// The meeting planner on the real database, headless, at 480 × 640. Goal: filling a grid of
// 20 places (their 480 cells: instants, local times, texts) and painting it under 4 ms.

#include "CAppSettings.h"
#include "CMainFrame.h"
#include "CPlannerDlg.h"
#include "CTimeZoneDB.h"
#include "PlannerFile.h"
#include "Program.h"
#include "ResourceIds.h"
#include "SyntheticWorld.h"

#include "platform/CWindow.h"
#include "platform/Display.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

// The private message that the stepper receives once the page's message loop is running.
constexpr UINT kRun = WM_USER + 1;

// Runs a step from whichever message loop is in charge (the planner page's own).
class CStepWindow final : public CWindow {
public:
    // Set before kRun is posted; it runs inside the stepper's message handling, that is, inside
    // the page's loop.
    std::function<void()> step;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Other messages, and kRun when no step is set, go to the base window procedure.
        if (message == kRun && step) {
            step();
            return 0;
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }
};

// A program folder with the real world and a planner of 20 places: cities of every 9th
// country and a few zones.
bool PreparePlanner(benchmark::State& state)
{
    if (!UseRealWorldCopy()) {
        state.SkipWithError("the build has no world database");
        return false;
    }
    // Static, so every run shares one temporary device folder that is made once.
    static const std::string device = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "hv-bench-planner-XXXXXX").string();
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }();
    setenv("HORAVISTA_DEVICE_DIR", device.c_str(), 1);
    setenv("HORAVISTA_VIDEO", "headless", 1);
    // The device is chosen before the program starts; the step later checks for a 480-pixel client
    // width.
    setenv("HORAVISTA_DEVICE", "pocketpc-vga", 1);
    CTimeZoneDB db;
    if (!db.Load())
        return false;
    PlannerData data;
    GetLocalTime(&data.date);
    // Tries countries 0, 9, 18, … for up to 16 cities; a country whose city fails to resolve is
    // skipped, not retried.
    for (unsigned country = 0; data.places.size() < 16 && country < db.CountryCount(); country += 9) {
        auto city = std::make_unique<CCityPlace>();
        city->countryIndex = WORD(country);
        if (CPlaceList::ResolveCityPlace(db, *city))
            data.places.push_back(std::move(city));
    }
    // Zones 0, 7, 14, … fill the rest; the first zone that fails to resolve ends the loop, and a
    // planner left short makes the preparation fail.
    for (WORD zone = 0; data.places.size() < kMaxPlannerPlaces; zone += 7) {
        auto place = std::make_unique<CZonePlace>();
        place->zoneIndex = zone;
        if (!CPlaceList::ResolveZonePlace(db, *place))
            break;
        data.places.push_back(std::move(place));
    }
    // The planner is saved only when it is full.
    return data.places.size() == kMaxPlannerPlaces && SavePlanner(data);
}

void BM_FillAndPaintPlanner20(benchmark::State& state)
{
    if (!PreparePlanner(state))
        return;
    ProgramRun run = StartProgram();
    Device::RunUntilIdle();
    CStepWindow stepper;
    CWindow::RegisterWindowClass(L"HoravistaBenchStep");
    // A 1 × 1 window with style 0; it is only a target for the posted kRun.
    stepper.Create(L"HoravistaBenchStep", L"", 0, RECT { 0, 0, 1, 1 });
    CPlannerDlg page;
    // Captures page and state by reference; both outlive the step, because it runs before page.Run
    // returns.
    stepper.step = [&] {
        RECT screen {};
        GetClientRect(page.Handle(), &screen);
        if (page.Data().places.size() != kMaxPlannerPlaces || screen.right != 480) {
            state.SkipWithError("the planner did not load 20 places on a 480-pixel screen");
        } else {
            for (auto _ : state) {
                page.Rebuild();
                UpdateWindow(page.Handle());
                UpdateWindow(page.Grid().Handle());
            }
            state.counters["places"] = double(page.Data().places.size());
        }
        // Sent on both paths, after a skip or after the timing, so page.Run returns and the
        // cleanup below can run.
        SendMessageW(page.Handle(), WM_COMMAND, ID_DONE, 0);
    };
    // Posted before page.Run: the message waits in the queue until the page's own loop dispatches
    // it, so the timing runs with the page loaded.
    PostMessageW(stepper.Handle(), kRun, 0, 0);
    page.Run(run.frame->Handle());
    DestroyWindow(stepper.Handle());
    ShutdownProgram(run);
    MSG quit {};
    // Drains the WM_QUIT left by the shutdown so later benchmarks' loops are not ended by it.
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}

BENCHMARK(BM_FillAndPaintPlanner20)->Unit(benchmark::kMillisecond);
