// The real program, headless: its start-up, screens, keys and menus.

#include "CAppSettings.h"
#include "CMainFrame.h"
#include "UserCity.h"
#include "Program.h"

#include "timemodel/FixtureDatabase.h"
#include "support/TimeValues.h"

#include "platform/Display.h"
#include "platform/Locale.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

namespace {

constexpr const wchar_t* kSettings = L"Software\\Quillfern\\Horavista";

// Runs queued actions from inside whatever message loop is running (a popup menu's, say).
class CLater final : public CWindow {
public:
    void Queue(std::function<void()> action)
    {
        m_actions.push_back(std::move(action));
        PostMessageW(Handle(), WM_USER + 77, 0, 0);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 77 && !m_actions.empty()) {
            auto action = std::move(m_actions.front());
            m_actions.pop_front();
            action();
            return 0;
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }

private:
    std::deque<std::function<void()>> m_actions;
};

// A program folder with the fixture world, `places` database cities, and the built pictures.
struct ProgramFixture : ::testing::Test {
    void StartWith(int places, int view = 0, bool iconBar = true)
    {
        {
            CPlaceList list;
            for (int i = 0; i < places; ++i) {
                auto city = std::make_unique<CCityPlace>();
                city->countryIndex = WORD(i % 2 ? kGermany : kAustralia);
                city->cityRef = WORD(i % 2);
                list.AddPlace(std::move(city));
            }
            list.Select(0);
        }
        Start(view, iconBar);
    }
    // Starts the program on the place list the folder holds.
    void Start(int view = 0, bool iconBar = true)
    {
        DeviceClock::SetFixed(Date(2026, 7, 1, 12, 30));
        DeviceClock::SetLocalBias(0);
        for (const char* pack : { "graphics.dll", "flags.dll" })
            std::filesystem::copy_file(std::string(HV_PROGRAM_DIR) + pack, folder.Path() + pack);
        Device::RegistrySetDword(HKEY_CURRENT_USER, kSettings, L"View", DWORD(view));
        Device::RegistrySetDword(HKEY_CURRENT_USER, kSettings, L"ShowIconBar", iconBar);
        run = StartProgram();
        ASSERT_NE(run.frame, nullptr);
        Device::RunUntilIdle();
        CWindow::RegisterWindowClass(L"TestLater");
        later.Create(L"TestLater", L"", 0, RECT { 0, 0, 1, 1 });
    }
    void TearDown() override
    {
        later.Destroy();
        ShutdownProgram(run);
        // The frame's end posted the quit message a real run ends on; the next test starts clean.
        MSG quit {};
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        Device::RecordTexts(false);
        DeviceClock::UseRealClock();
        DeviceClock::ClearLocalBias();
    }
    CMainFrame& Frame() { return *run.frame; }
    // The texts drawn while `action` runs and the program settles.
    std::vector<Device::DrawnText> Drawn(const std::function<void()>& action)
    {
        Device::ClearRecordedTexts();
        Device::RecordTexts(true);
        action();
        Device::RunUntilIdle();
        Device::RecordTexts(false);
        return Device::RecordedTexts();
    }
    // Whether the lines drawn, joined by blanks, hold `text` (wrapped names come in lines).
    static bool Has(const std::vector<Device::DrawnText>& texts, const std::wstring& text)
    {
        std::wstring all;
        for (const Device::DrawnText& t : texts)
            all += t.text + L' ';
        return all.find(text) != std::wstring::npos;
    }
    static COLORREF ColourOf(const std::vector<Device::DrawnText>& texts, const std::wstring& text)
    {
        for (const Device::DrawnText& t : texts) {
            if (t.text == text)
                return t.colour;
        }
        return CLR_INVALID;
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
        later.Queue([] {
            MSG msg {};
            while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
                DispatchMessageW(&msg);
            Device::PressKey(VK_ESCAPE);
        });
        return Drawn([&] { SendMessageW(Frame().Handle(), WM_COMMAND, 40002, 0); });
    }
    void Key(WPARAM key)
    {
        PostMessageW(Frame().Handle(), WM_KEYDOWN, key, 1);
        PostMessageW(Frame().Handle(), WM_KEYUP, key, LPARAM(0xC0000001u));
        Device::RunUntilIdle();
    }

    FixtureFolder folder;
    ProgramRun run;
    CLater later;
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
    std::filesystem::create_directories(HV_REVIEW_DIR);
    Device::SaveScreenPng(std::string(HV_REVIEW_DIR) + "/program-start.png");
}

namespace {

void CheckCycling(ProgramFixture& test, bool iconBar)
{
    test.StartWith(2, 0, iconBar);
    test.Key(VK_LEFT);
    EXPECT_EQ(test.Frame().CurrentScreen(), 3);
    test.Key(VK_RIGHT);
    EXPECT_EQ(test.Frame().CurrentScreen(), 0);
    test.Key(VK_RIGHT);
    test.Key(VK_RIGHT);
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
    Key(VK_UP); // from the first row to the last
    CPlaceList& places = CAppSettings::Instance().Places();
    EXPECT_EQ(places.GetSelected(), 1);
    SendMessageW(Frame().Handle(), WM_COMMAND, 40005, 0);
    Device::RunUntilIdle();
    EXPECT_EQ(places.Count(), 1);
    EXPECT_EQ(places.GetSelected(), 0);
    Key(VK_DOWN);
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

namespace {

// Every language pack the build made, copied into `folder`.
void CopyLanguagePacks(const TempFolder& folder)
{
    for (const char* lcid : { "0409", "0419", "0407", "040C", "0C0A", "0410", "0804" }) {
        const std::string name = std::string("Horavista.") + lcid + ".mui";
        std::filesystem::copy_file(std::string(HV_PROGRAM_DIR) + name, folder.Path() + name);
    }
}

std::wstring LoadingText(HMODULE language)
{
    WCHAR text[128] = {};
    LoadStringW(language, 233, text, 128);
    return text;
}

}

TEST(LanguageFallback, EachLanguageReachesItsPack)
{
    TempFolder folder;
    // Without packs the program's own resources serve.
    EXPECT_EQ(LoadLanguageLibrary(1049), nullptr);
    CopyLanguagePacks(folder);
    struct Row {
        WORD language;
        const wchar_t* loading;
    };
    const Row rows[] = { { 2055, L"Horavista wird geladen" }, { 1049, L"Загрузка Horavista" },
                         { 1041, L"Loading Horavista" },      { 1033, L"Loading Horavista" },
                         { 2058, L"Cargando Horavista" },     { 3084, L"Chargement de Horavista" },
                         { 2064, L"Caricamento di Horavista" }, { 4100, L"正在加载 Horavista" } };
    for (const Row& row : rows) {
        HMODULE language = LoadLanguageLibrary(row.language);
        ASSERT_NE(language, nullptr) << row.language;
        EXPECT_EQ(LoadingText(language), row.loading) << row.language;
        FreeLibrary(language);
    }
}

namespace {

// Screen 0 on a list of accented database cities and a Cyrillic user city, in `language`:
// the rows' names exactly, and the left soft key (its text tells which pack was loaded).
void CheckPlaceNames(ProgramFixture& test, LCID language, const wchar_t* weatherKey)
{
    CTimeZoneDBWriter world = FixtureWorld();
    const auto country = [&](const char* name, const char* code) {
        world.countries.push_back({ name, code, "0" });
        return WORD(world.countries.size() - 1);
    };
    const WORD switzerland = country("Switzerland", "CH"), brazil = country("Brazil", "BR");
    const WORD norway = country("Norway", "NO"), russia = country("Russia", "RU");
    world.cities.push_back({ "Zürich", switzerland, NO_REGION, 60, 47.37f, 8.55f, false });
    world.cities.push_back({ "São Paulo", brazil, NO_REGION, -180, -23.55f, -46.63f, false });
    world.cities.push_back({ "Tromsø", norway, NO_REGION, 60, 69.65f, 18.96f, false });
    test.folder.Rewrite(world);
    CopyLanguagePacks(test.folder);
    {
        CPlaceList list;
        for (WORD c : { switzerland, brazil, norway }) {
            auto city = std::make_unique<CCityPlace>();
            city->countryIndex = c;
            list.AddPlace(std::move(city));
        }
        auto user = std::make_unique<CCityPlace>();
        user->kind = CCityPlace::eUserCity;
        user->countryIndex = russia;
        user->cityRef = NO_REGION;
        user->cityName = NarrowUserText(L"Москва-Сити");
        user->utcOffset = 180;
        list.AddPlace(std::move(user));
        list.Select(0);
    }
    const LCID before = GetUserDefaultLCID();
    Device::SetLocale(language);
    test.Start();
    const auto texts = test.Redrawn();
    // The selected row's name wraps onto two lines: the lines are joined by blanks.
    for (const wchar_t* name : { L"Zürich, Switzerland", L"São Paulo, Brazil", L"Tromsø, Norway", L"Москва-Сити, Russia" })
        EXPECT_TRUE(ProgramFixture::Has(texts, name)) << Device::ToUtf8(name);
    for (const Device::DrawnText& t : texts)
        EXPECT_EQ(t.text.find_first_of(L"\xFFFD?"), std::wstring::npos) << Device::ToUtf8(t.text);
    EXPECT_TRUE(ProgramFixture::Has(texts, weatherKey));
    std::filesystem::create_directories(HV_REVIEW_DIR);
    Device::SaveScreenPng(std::string(HV_REVIEW_DIR) + "/program-names-" + std::to_string(language) + ".png");
    Device::SetLocale(before);
}

}

TEST_F(Program, PlaceNamesInRussian)
{
    CheckPlaceNames(*this, 1049, L"Погода");
}

TEST_F(Program, PlaceNamesInEnglish)
{
    CheckPlaceNames(*this, 1033, L"Weather");
}
