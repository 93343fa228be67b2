// The real program, headless: its start-up, screens, keys and menus.

#include "CAppSettings.h"
#include "CMainFrame.h"
#include "UserCity.h"
#include "Program.h"

#include "ResourceIds.h"

#include "support/PageHarness.h"

#include "platform/Display.h"
#include "platform/Locale.h"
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
        Start(view, iconBar);
    }
    // Starts the program on the place list the folder holds.
    void Start(int view = 0, bool iconBar = true)
    {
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

    // Screen 0 on a list of accented database cities and a Cyrillic user city, in `language`:
    // the rows' names exactly, and the left soft key (its text tells which pack was loaded).
    void CheckPlaceNames(LCID language, const wchar_t* weatherKey);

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

void ProgramFixture::CheckPlaceNames(LCID language, const wchar_t* weatherKey)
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
    folder.Rewrite(world);
    CopyLanguagePacks(folder);
    auto user = std::make_unique<CCityPlace>();
    user->kind = CCityPlace::eUserCity;
    user->countryIndex = russia;
    user->cityRef = NO_REGION;
    user->cityName = NarrowUserText(L"Москва-Сити");
    user->utcOffset = 180;
    WritePlaces(Places(City(switzerland, 0), City(brazil, 0), City(norway, 0), std::move(user)));
    const LCID before = GetUserDefaultLCID();
    Device::SetLocale(language);
    Start();
    const auto texts = Redrawn();
    // The selected row's name wraps onto two lines: the lines are joined by blanks.
    for (const wchar_t* name : { L"Zürich, Switzerland", L"São Paulo, Brazil", L"Tromsø, Norway", L"Москва-Сити, Russia" })
        EXPECT_TRUE(Has(texts, name)) << Device::ToUtf8(name);
    for (const Device::DrawnText& t : texts)
        EXPECT_EQ(t.text.find_first_of(L"\xFFFD?"), std::wstring::npos) << Device::ToUtf8(t.text);
    EXPECT_TRUE(Has(texts, weatherKey));
    SaveReview("program-names-" + std::to_string(language) + ".png");
    Device::SetLocale(before);
}

TEST_F(Program, PlaceNamesInRussian)
{
    CheckPlaceNames(1049, L"Погода");
}

TEST_F(Program, PlaceNamesInEnglish)
{
    CheckPlaceNames(1033, L"Weather");
}
