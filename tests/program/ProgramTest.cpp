// The real program, headless: its start-up, screens, keys and menus.

#include "CAppSettings.h"
#include "CMainFrame.h"
#include "Program.h"

#include "ResourceIds.h"

#include "support/PageHarness.h"

#include "platform/Display.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr const wchar_t* kSettings = L"Software\\Quillfern\\Horavista";

// The real program started headless over the harness's program folder.
struct ProgramFixture : PageHarness {
    // `places` database cities (Brisbane and Hamburg in turn), the first selected.
    void StartWith(int places, int view = 0, bool iconBar = true)
    {
        std::vector<std::unique_ptr<CPlace>> list;
        for (int i = 0; i < places; ++i)
            list.push_back(City(i % 2 ? kGermany : kAustralia, WORD(i % 2)));
        WritePlaces(std::move(list));
        Device::RegistrySetDword(HKEY_CURRENT_USER, kSettings, L"View", DWORD(view));
        Device::RegistrySetDword(HKEY_CURRENT_USER, kSettings, L"ShowIconBar", iconBar);
        run = StartProgram();
        ASSERT_NE(run.frame, nullptr);
        Device::RunUntilIdle();
        owner.Create(RECT { 0, 0, 1, 1 }, 0); // hidden: it only runs steps
    }
    void TearDown() override
    {
        ShutdownProgram(run);
        PageHarness::TearDown();
    }
    CMainFrame& Frame() { return *run.frame; }
    static COLORREF ColourOf(const std::vector<Device::DrawnText>& texts, const std::wstring& text)
    {
        const Device::DrawnText* drawn = Find(texts, text);
        return drawn ? drawn->colour : CLR_INVALID;
    }
    // Everything repainted.
    std::vector<Device::DrawnText> Redrawn()
    {
        return Drawn([&] {
            for (HWND w : { Frame().Handle(), Frame().MenuBar() })
                if (w)
                    InvalidateRect(w, nullptr, TRUE);
            if (CScreenView* screen = Frame().Screen(Frame().CurrentScreen()))
                screen->Tick();
        });
    }
    // The texts of the frame's popup menu, drawn while it is up; Back closes it.
    std::vector<Device::DrawnText> PopupMenu()
    {
        // Inside the menu's loop: let it paint, then press Back.
        owner.Later([] {
            MSG msg {};
            while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
                DispatchMessageW(&msg);
            Device::PressKey(VK_ESCAPE);
        });
        return Drawn([&] { SendMessageW(Frame().Handle(), WM_COMMAND, ID_MENU, 0); });
    }
    void FrameKey(WPARAM key)
    {
        PostMessageW(Frame().Handle(), WM_KEYDOWN, key, 1);
        PostMessageW(Frame().Handle(), WM_KEYUP, key, LPARAM(0xC0000001u));
        Device::RunUntilIdle();
    }

    ProgramRun run;
};

using Program = ProgramFixture;

}

TEST_F(Program, StartsOnTheWorldClockList)
{
    StartWith(2);
    const auto texts = Redrawn();
    EXPECT_EQ(Frame().CurrentScreen(), 0);
    EXPECT_TRUE(Has(texts, L"Brisbane, Queensland"));
    EXPECT_TRUE(Has(texts, L"Hamburg, Germany"));
    EXPECT_TRUE(Has(texts, L"Погода")); // a city is selected: the Weather key shows
    EXPECT_TRUE(Has(texts, L"Меню"));
    SaveReview("program-start.png");
}

namespace {

void CheckCycling(ProgramFixture& test, bool iconBar)
{
    test.StartWith(2, 0, iconBar);
    test.FrameKey(VK_LEFT);
    EXPECT_EQ(test.Frame().CurrentScreen(), 3);
    test.FrameKey(VK_RIGHT);
    EXPECT_EQ(test.Frame().CurrentScreen(), 0);
    test.FrameKey(VK_RIGHT);
    test.FrameKey(VK_RIGHT);
    EXPECT_EQ(test.Frame().CurrentScreen(), 2);
    // Without the icon bar the screens take the whole client height.
    RECT client {};
    RECT screen {};
    GetClientRect(test.Frame().Handle(), &client);
    GetClientRect(test.Frame().Screen(2)->Handle(), &screen);
    if (iconBar) {
        EXPECT_EQ(screen.bottom, client.bottom - test.Frame().IconBar()->CellHeight());
    } else {
        EXPECT_EQ(screen.bottom, client.bottom);
    }
}

}

TEST_F(Program, LeftAndRightCycleTheScreens)
{
    CheckCycling(*this, true);
}

TEST_F(Program, LeftAndRightCycleTheScreensWithoutTheIconBar)
{
    CheckCycling(*this, false);
}

TEST_F(Program, PopupMenuGreysWhatCannotBeDone)
{
    StartWith(0);
    constexpr COLORREF grey = 0x7F7F7F;
    auto texts = PopupMenu();
    EXPECT_EQ(ColourOf(texts, L"Удалить"), grey);
    EXPECT_EQ(ColourOf(texts, L"Информация"), grey);
    EXPECT_NE(ColourOf(texts, L"Добавить город"), grey);
    EXPECT_NE(ColourOf(texts, L"Выход"), CLR_INVALID);
    EXPECT_NE(ColourOf(texts, L"Выход"), grey);
    EXPECT_FALSE(Has(Redrawn(), L"Погода")); // no city selected: the Weather key is hidden
}

TEST_F(Program, PopupMenuGreysAddingAtFiftyPlaces)
{
    StartWith(50);
    const auto texts = PopupMenu();
    constexpr COLORREF grey = 0x7F7F7F;
    EXPECT_EQ(ColourOf(texts, L"Добавить город"), grey);
    EXPECT_EQ(ColourOf(texts, L"Добавить пояс"), grey);
    EXPECT_EQ(ColourOf(texts, L"Добавить город пользователя"), grey);
    EXPECT_NE(ColourOf(texts, L"Удалить"), grey);
}

TEST_F(Program, DeleteClampsTheSelectionAndUpDownWrap)
{
    StartWith(2);
    FrameKey(VK_UP); // from the first row to the last
    CPlaceList& places = CAppSettings::Instance().Places();
    EXPECT_EQ(places.GetSelected(), 1);
    SendMessageW(Frame().Handle(), WM_COMMAND, ID_DELETE, 0);
    Device::RunUntilIdle();
    EXPECT_EQ(places.Count(), 1);
    EXPECT_EQ(places.GetSelected(), 0);
    FrameKey(VK_DOWN);
    EXPECT_EQ(places.GetSelected(), 0);
}

TEST_F(Program, TheNextMinuteRepaintsTheTime)
{
    StartWith(2);
    const auto row = [] {
        const Device::ScreenPixels screen = Device::Screen();
        return std::vector<BYTE>(screen.pixels + 60 * screen.pitch, screen.pixels + 120 * screen.pitch);
    };
    const std::vector<BYTE> before = row();
    DeviceClock::Advance(60'000);
    Device::RunUntilIdle();
    EXPECT_NE(row(), before);
}

TEST_F(Program, AnAmPmCellOnlyInTwelveHourMode)
{
    StartWith(1);
    CAppSettings& settings = CAppSettings::Instance();
    const int twelve = settings.Digits().Width();
    settings.Values().use24 = true;
    settings.SetTheme(settings.Theme());
    EXPECT_LT(settings.Digits().Width(), twelve);
}

TEST_F(Program, RestartsOnTheToolsScreenWithAnEmptyBar)
{
    StartWith(2, 3);
    EXPECT_EQ(Frame().CurrentScreen(), 3);
    const auto texts = Redrawn();
    EXPECT_FALSE(Has(texts, L"Погода"));
    EXPECT_FALSE(Has(texts, L"Меню"));
}

TEST(LanguageFallback, FamiliesFallToTheirMainLanguage)
{
    struct Row {
        WORD language;
        WORD fallback;
    };
    const Row rows[] = { { 2055, 1031 }, { 1031, 1031 }, { 20490, 3082 }, { 6156, 1036 }, { 2064, 1040 },
                         { 5124, 2052 }, { 1049, 1033 }, { 1033, 1033 } };
    for (const Row& row : rows)
        EXPECT_EQ(LanguageFallback(row.language), row.fallback) << row.language;
}
