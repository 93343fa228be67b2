// The real program, headless, updated through its pages from a web server on loopback that
// serves the update set the build wrote: tools screen, Data update, Run, the progress page,
// the result, and the places found again in the new data.

#include "ProgramFixture.h"

#include "CToolsView.h"
#include "ProgramGlobals.h"

#include "support/LoopbackServer.h"
#include "support/Pump.h"


#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct OnlineProgram : ProgramFixture {};

TEST_F(OnlineProgram, TheDataUpdatePageInstallsTheServedSetAndFindsThePlacesAgain)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(HV_UPDATE_ROOT "/horavista"))
        files["/horavista/" + entry.path().filename().string()] = Bytes(entry.path());
    LoopbackServer server;
    server.ServeFiles(files);
    server.Start();
    Device::RegistrySetString(HKEY_LOCAL_MACHINE, kSettings, L"UpdateServer", server.Base());
    Device::RegistrySetString(HKEY_LOCAL_MACHINE, kSettings, L"UpdateServer2", server.Base());
    Device::RegistrySetDword(HKEY_LOCAL_MACHINE, L"System\\State\\Connectivity", L"Force", 1);

    StartWith(2, eToolsScreen); // Brisbane and Hamburg in the fixture world
    auto& tools = *static_cast<CToolsView*>(Frame().Screen(eToolsScreen));
    while (tools.List().Selected() != eUpdateTool)
        FrameKey(VK_DOWN);

    const fs::path version = folder.Path() + "data/version50.dat";
    bool opened = false;
    InNextPage([&] {
        const auto first = Drawn([] { InvalidateRect(Device::ModalPage(), nullptr, FALSE); });
        EXPECT_TRUE(Has(first, LoadText(IDS_CHECK_FOR_UPDATE)));
        // Run: the progress page ends by itself when the job completes; if it does not,
        // the test cancels it rather than wait for ever.
        InNextPage([&] {
            if (!PumpUntil([&] { return fs::exists(version); }, 20'000))
                SoftKey(1);
        });
        SoftKey(1);
        const auto texts = Drawn([] { InvalidateRect(Device::ModalPage(), nullptr, FALSE); });
        EXPECT_TRUE(Has(texts, LoadText(IDS_DONE)));
        EXPECT_TRUE(Has(texts, LoadText(IDS_DATA_UPDATE)));
        SaveReview("update-result.png");
        SoftKey(1); // Done
    }, &opened);
    FrameKey(VK_RETURN);
    EXPECT_TRUE(opened);

    for (const char* name : { "TimezoneDB50_C.dat", "TimezoneDB50_Z.dat", "daylightRules50.dat" })
        EXPECT_TRUE(Bytes(folder.Path() + "data/" + name) == Bytes(fs::path(HV_DATA_DIR) / name)) << name;
    EXPECT_TRUE(fs::exists(version));
    // Both places found by name in the real world, which has far more cities.
    CPlaceList& places = CAppSettings::Instance().Places();
    CPlaceListLock lock(places);
    ASSERT_EQ(places.Count(), 2);
    EXPECT_EQ(static_cast<const CCityPlace&>(*places.GetPlace(0)).cityName, "Brisbane");
    EXPECT_EQ(static_cast<const CCityPlace&>(*places.GetPlace(1)).cityName, "Hamburg");
    EXPECT_GT(static_cast<const CCityPlace&>(*places.GetPlace(1)).cityRef, 1);
}

}

namespace {

TEST_F(OnlineProgram, ReturnOnTheClockScreensAndTheWeatherKeyOpenTheWeatherPage)
{
    StartWith(2); // Brisbane selected
    struct Row {
        int screen;
        WPARAM key; // VK_F1 is the left soft key, Weather
    };
    const Row rows[] = { { eClockListScreen, VK_RETURN }, { eMapScreen, VK_RETURN }, { eZoneScreen, VK_RETURN },
                         { eClockListScreen, VK_F1 } };
    for (const Row& row : rows) {
        while (Frame().CurrentScreen() != row.screen)
            FrameKey(VK_RIGHT);
        bool opened = false;
        std::vector<Device::DrawnText> texts;
        InNextPage([&] {
            texts = Drawn([] { InvalidateRect(Device::ModalPage(), nullptr, FALSE); });
            SoftKey(0); // Done
        }, &opened);
        if (row.key == VK_F1)
            SoftKey(0);
        else
            FrameKey(row.key);
        EXPECT_TRUE(opened) << row.screen;
        EXPECT_TRUE(Has(texts, L"Brisbane")) << row.screen;
        EXPECT_EQ(Device::ModalPage(), nullptr);
    }
}

}
