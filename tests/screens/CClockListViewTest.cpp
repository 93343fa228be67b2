#include "CClockListView.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"

#include "timemodel/FixtureDatabase.h"
#include "support/TimeValues.h"

#include "platform/Display.h"
#include "platform/Module.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Stands in for the main frame: counts the selection reports.
class CFrame final : public CWindow {
public:
    std::vector<int> reported;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == UM_SELECTIONCHANGED) {
            reported.push_back(int(wParam));
            return 0;
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }
};

struct ClockListFixture : ::testing::Test {
    void SetUp() override
    {
        DeviceClock::SetFixed(Date(2026, 7, 1, 12, 30));
        DeviceClock::SetLocalBias(0);
        {
            CPlaceList list;
            auto berlin = std::make_unique<CCityPlace>();
            berlin->countryIndex = WORD(kGermany);
            list.AddPlace(std::move(berlin));
            auto cet = std::make_unique<CZonePlace>();
            cet->zoneIndex = 0;
            list.AddPlace(std::move(cet));
            auto sydney = std::make_unique<CCityPlace>();
            sydney->countryIndex = WORD(kAustralia);
            sydney->cityRef = 2;
            list.AddPlace(std::move(sydney));
            list.Select(0);
        }
        library = LoadLibraryExW(Device::FromUtf8(HV_GRAPHICS_DLL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        SetImageLibrary(library);
        CWindow::RegisterWindowClass(L"TestFrame", CreateSolidBrush(RGB(0, 0, 0)));
        ASSERT_TRUE(frame.Create(L"TestFrame", L"", WS_VISIBLE, RECT { 0, 0, 480, 560 }));
        CAppSettings::Instance().SetClientSize(480, 560);
        ASSERT_TRUE(view.Create(frame.Handle(), RECT { 0, 0, 480, 560 }));
        view.Activate();
    }
    void TearDown() override
    {
        view.Destroy();
        frame.Destroy();
        UnregisterClassW(L"TestFrame", nullptr); // and its brush
        CAppSettings::DestroyInstance();
        SetImageLibrary(nullptr);
        FreeLibrary(library);
        Device::RecordTexts(false);
        DeviceClock::UseRealClock();
        DeviceClock::ClearLocalBias();
    }
    std::vector<std::wstring> Texts()
    {
        Device::ClearRecordedTexts();
        Device::RecordTexts(true);
        InvalidateRect(view.List().Handle(), nullptr, FALSE);
        Device::RunUntilIdle();
        Device::RecordTexts(false);
        std::vector<std::wstring> texts;
        for (const auto& t : Device::RecordedTexts())
            texts.push_back(t.text);
        return texts;
    }

    FixtureFolder folder;
    HMODULE library { nullptr };
    CFrame frame;
    CClockListView view;
};

using ClockList = ClockListFixture;

// Whether the drawn lines, joined by blanks, hold `text` (a wrapped name comes in lines).
bool Has(const std::vector<std::wstring>& texts, const std::wstring& text)
{
    std::wstring all;
    for (const std::wstring& line : texts)
        all += line + L' ';
    return all.find(text) != std::wstring::npos;
}

}

TEST_F(ClockList, RowsShowEveryPlace)
{
    const auto texts = Texts();
    EXPECT_TRUE(Has(texts, L"Berlin, Germany"));
    EXPECT_TRUE(Has(texts, L"Central European Time"));
    EXPECT_TRUE(Has(texts, L"Sydney, New South Wales"));
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::wstring& t) { return t.find(L"2026") != std::wstring::npos; }), 3);
    std::filesystem::create_directories(HV_REVIEW_DIR);
    Device::SaveScreenPng(std::string(HV_REVIEW_DIR) + "/clock-list.png");
}

TEST_F(ClockList, KeysWrapAndMoveThePlaceSelection)
{
    PostMessageW(view.Handle(), WM_KEYDOWN, VK_UP, 0);
    Device::RunUntilIdle();
    CPlaceList& places = CAppSettings::Instance().Places();
    EXPECT_EQ(places.GetSelected(), 2);
    EXPECT_EQ(view.List().Selected(), 2);
    PostMessageW(view.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    Device::RunUntilIdle();
    EXPECT_EQ(places.GetSelected(), 0);
    EXPECT_EQ(frame.reported, (std::vector<int> { 2, 0 }));

    // Deleting the last place while it is selected clamps the list's selection.
    places.Select(2);
    places.RemoveSelected();
    view.PlacesChanged();
    EXPECT_EQ(view.List().Count(), 2);
    EXPECT_EQ(view.List().Selected(), 1);
}
