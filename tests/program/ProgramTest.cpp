// The real program, headless: its start-up, screens, keys and menus.

#include "CAppSettings.h"
#include "CMainFrame.h"
#include "UserCity.h"
#include "Program.h"

#include "CSoftKeyBar.h"
#include "ResourceIds.h"

#include "CBitmapBuffer.h"
#include "DeviceFlags.h"
#include "Scale.h"

#include "ProgramFixture.h"
#include "support/PageHarness.h"

#include "platform/Display.h"
#include "platform/Locale.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Program = ProgramFixture;

}

// StartWith(2) starts the program over two places. Redrawn gathers the texts that one repaint
// draws. Screen 0 is where the program opens. The Weather key appears only because a place is
// selected at start.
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

// Shared by the two cycling tests. The third argument of StartWith chooses whether the icon bar
// shows. Left from screen 0 wraps to screen 3, and Right from 3 wraps back to 0. Two more Rights
// then land on screen 2.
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
    // Screen 2 is measured against the frame's client area. With the bar shown, its bottom sits
    // exactly one bar CellHeight above the client bottom, so the bar takes one row under the
    // screens.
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
    // With no places there is nothing to delete or to show information on, so those entries are
    // drawn in 0x7F7F7F. Adding stays enabled.
    StartWith(0);
    constexpr COLORREF grey = 0x7F7F7F;
    auto texts = PopupMenu();
    EXPECT_EQ(ColourOf(texts, L"Удалить"), grey);
    EXPECT_EQ(ColourOf(texts, L"Информация"), grey);
    EXPECT_NE(ColourOf(texts, L"Добавить город"), grey);
    // Comparing with CLR_INVALID first keeps the next check from passing merely because no colour
    // was found for Exit.
    EXPECT_NE(ColourOf(texts, L"Выход"), CLR_INVALID);
    EXPECT_NE(ColourOf(texts, L"Выход"), grey);
    EXPECT_FALSE(Has(Redrawn(), L"Погода")); // no city selected: the Weather key is hidden
}

TEST_F(Program, PopupMenuGreysAddingAtFiftyPlaces)
{
    // At fifty places all three add entries (city, zone and the user's own city) are grey. Delete
    // stays enabled because there is a place to delete.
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
    // With two places, Up from row 0 wraps to index 1. Deleting that last row leaves one place,
    // and the selection drops to 0, the only valid index. Down on a one-row list then wraps back
    // onto row 0.
    FrameKey(VK_UP); // from the first row to the last
    CPlaceList& places = CAppSettings::Instance().Places();
    EXPECT_EQ(places.GetSelected(), 1);
    SendMessageW(Frame().Handle(), WM_COMMAND, ID_DELETE, 0);
    // RunUntilIdle lets whatever the command posted finish before the count and the selection are
    // read.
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
        // Copies screen rows 60 to 119 whole, using the pitch. Advancing the device clock by
        // 60,000 ms (one minute) and running until idle must change some byte in that band. The
        // band is expected to cover the drawn time.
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
    // The width is first taken in the default 12-hour mode. Setting use24 and re-applying the
    // current theme through SetTheme is what makes Digits reflect it. The 24-hour clock must then
    // be narrower.
    const int twelve = settings.Digits().Width();
    settings.Values().use24 = true;
    settings.SetTheme(settings.Theme());
    EXPECT_LT(settings.Digits().Width(), twelve);
}

TEST_F(Program, RestartsOnTheToolsScreenWithAnEmptyBar)
{
    // The second argument picks the starting screen. On screen 3 both soft keys are hidden even
    // though places exist, unlike on screen 0.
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
    // Each row pairs a language identifier with what LanguageFallback must return. 1031 and 1033
    // map to themselves, while 1049 maps to 1033. Streaming row.language names the failing row.
    const Row rows[] = { { 2055, 1031 }, { 1031, 1031 }, { 20490, 3082 }, { 6156, 1036 }, { 2064, 1040 },
                         { 5124, 2052 }, { 1049, 1033 }, { 1033, 1033 } };
    for (const Row& row : rows)
        EXPECT_EQ(LanguageFallback(row.language), row.fallback) << row.language;
}

namespace {

// Every language pack the build made, copied into `folder`.
void CopyLanguagePacks(const TempFolder& folder)
{
    // Each pack name is "Horavista." plus a four-digit hex identifier plus ".mui", copied from the
    // build's program folder. copy_file with default options throws if a pack is missing or
    // already exists in the target, which fails the test.
    for (const char* lcid : { "0409", "0419", "0407", "040C", "0C0A", "0410", "0804" }) {
        const std::string name = std::string("Horavista.") + lcid + ".mui";
        std::filesystem::copy_file(std::string(HV_PROGRAM_DIR) + name, folder.Path() + name);
    }
}

std::wstring LoadingText(HMODULE language)
{
    // The buffer starts zeroed, so a failed load compares as an empty string.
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
    // After the copy, every row must reach a pack whose string 233 matches. For example, 1041 and
    // 1033 both read the text of pack 0409, and 2058 reads that of pack 0C0A. ASSERT stops at the
    // first language that loads nothing, and each module is freed before the next.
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
    // Extends the fixture world with four countries and three cities whose names hold non-ASCII
    // letters. A user city with a Cyrillic name is stored through NarrowUserText, and the four
    // places are written. The test then starts under `language` and checks that every full name is
    // drawn undamaged and that the weather key is in that language.
    CTimeZoneDBWriter world = FixtureWorld();
    const auto country = [&](const char* name, const char* code) {
        world.countries.push_back({ name, code, "0" });
        // Returns the index of the entry just pushed. If FixtureWorld already holds n countries,
        // Switzerland becomes n and Brazil n + 1.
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
    // Russia gets no city in the table; the fourth place reaches it only through this
    // countryIndex.
    user->countryIndex = russia;
    user->cityRef = NO_REGION;
    user->cityName = NarrowUserText(L"Москва-Сити");
    user->utcOffset = 180;
    WritePlaces(Places(City(switzerland, 0), City(brazil, 0), City(norway, 0), std::move(user)));
    // The user locale is saved so the last line can put back what later tests expect.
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

TEST_F(Program, BackThatClosesTheMenuLeavesTheProgramRunning)
{
    StartWith(2);
    // The press closes the menu; the release comes after it has gone, as a finger lifts.
    owner.Later([] { Device::KeyDown(VK_ESCAPE); });
    // SendMessageW returns only once the menu has closed, so the KeyUp below reaches the frame
    // after the menu has gone. That stray release must not post WM_QUIT. PM_NOREMOVE only looks at
    // the queue without taking the message.
    SendMessageW(Frame().Handle(), WM_COMMAND, ID_MENU, 0);
    Device::KeyUp(VK_ESCAPE);
    Device::RunUntilIdle();
    MSG quit {};
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    // A whole press of Back still ends it.
    Device::PressKey(VK_ESCAPE);
    Device::RunUntilIdle();
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(Program, ANewDeviceHueRederivesTheTheme)
{
    StartWith(1);
    CAppSettings& settings = CAppSettings::Instance();
    ASSERT_EQ(settings.Theme(), 2);
    const COLORREF before = settings.Colour(eBackgroundStart);
    // The hue is set to whichever of 0x350 and 0x380 differs from the current value, so the write
    // is always a change. The program must notice it during RunUntilIdle and recompute
    // eBackgroundStart.
    const DWORD hue = Device::RegistryDword(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Color", L"BaseHue", 0);
    Device::RegistrySetDword(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Color", L"BaseHue", hue == 0x350 ? 0x380 : 0x350);
    Device::RunUntilIdle();
    EXPECT_NE(settings.Colour(eBackgroundStart), before);
}

TEST_F(Program, SwitchingSavesTheViewAndKeepsTheBarAsItWas)
{
    StartWith(2);
    // Returns the rect of the drawn "Меню" key, or an empty RECT when the key is absent.
    const auto menuKey = [&] {
        const auto texts = Redrawn();
        const Device::DrawnText* key = Find(texts, L"Меню");
        return key ? key->rect : RECT {};
    };
    const RECT atStart = menuKey();
    // From screen 0, Left goes to 3, Right wraps to 0, and Right again reaches 1. That is the View
    // value checked after shutdown. The Menu key's horizontal place must not move across the
    // switch.
    FrameKey(VK_LEFT);
    FrameKey(VK_RIGHT);
    FrameKey(VK_RIGHT);
    const RECT switched = menuKey();
    EXPECT_EQ(switched.left, atStart.left);
    EXPECT_EQ(switched.right, atStart.right);
    if (IsPocketPC()) {
        // The touch-screen bar keeps the input panel's button between its keys: its right
        // key stands further right than on a bar without one.
        CSoftKeyBar plain;
        CRecorder other;
        ASSERT_TRUE(other.Create(Device::WorkArea()));
        plain.Set(other.Handle(), IDR_MAIN, false);
        const auto texts = Drawn([&] { InvalidateRect(plain.Handle(), nullptr, TRUE); });
        const Device::DrawnText* key = Find(texts, L"Меню");
        ASSERT_NE(key, nullptr);
        EXPECT_NE(key->rect.left, switched.left);
    }
    ShutdownProgram(run);
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, kSettings, L"View", 0), 1u);
}

TEST_F(Program, EachRowDrawsItsPlacesOwnTime)
{
    StartWith(2); // Brisbane (UTC+10) and Hamburg (UTC+1, summer time): 22:30 and 14:30
    CAppSettings& settings = CAppSettings::Instance();
    settings.Values().use24 = true;
    settings.SetTheme(settings.Theme());
    CBitmapBuffer expected;
    ASSERT_TRUE(expected.Create(settings.Digits().Width(), settings.Digits().Height()));
    // rowShows draws the expected hh:30 digits into an offscreen bitmap whose paper is the ink
    // with all bits flipped, so no paper pixel matches the ink. Each pixel's ink-or-not is then
    // compared with the screen where row `row` places its clock. Screen bytes are read as B, G, R
    // at 4 bytes a pixel. Fewer than 1 in 50 pixels may differ; for digits of 100×40 that is under
    // 80.
    const auto rowShows = [&](int row, int hour) {
        // The digits as the row draws them, against the screen where the row put them.
        const CDigitClock& digits = settings.Digits();
        HDC dc = expected.Dc();
        const COLORREF ink = settings.Colour(eDigitColour);
        const COLORREF paper = ink ^ 0xFFFFFF;
        HBRUSH brush = CreateSolidBrush(paper);
        const RECT all { 0, 0, expected.Width(), expected.Height() };
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        digits.Draw(dc, SYSTEMTIME { 2026, 7, 0, 1, WORD(hour), 30, 0, 0 }, 0, 0);
        const Device::ScreenPixels screen = Device::Screen();
        RECT list {};
        GetWindowRect(Frame().Screen(0)->Handle(), &list);
        const int h = ScaleY(36);
        const int x0 = list.right - ScaleY(4) - digits.Width();
        // The digits end at the row's middle: h - h / 2 is 18 for h = 36 and 19 for h = 37. The
        // window rect gives screen coordinates, which match the framebuffer.
        const int y0 = list.top + row * h + (h - h / 2) - digits.Height();
        int differing = 0;
        for (int y = 0; y < digits.Height(); ++y) {
            for (int x = 0; x < digits.Width(); ++x) {
                const BYTE* p = screen.pixels + (y0 + y) * screen.pitch + (x0 + x) * 4;
                const bool inkHere = GetPixel(dc, x, y) == ink;
                differing += inkHere != (RGB(p[2], p[1], p[0]) == ink);
            }
        }
        return differing < digits.Width() * digits.Height() / 50;
    };
    Redrawn();
    EXPECT_TRUE(rowShows(0, 22));
    EXPECT_TRUE(rowShows(1, 14));
    EXPECT_FALSE(rowShows(0, 12)); // UTC would not pass
}

// The phone edition (HORAVISTA_DEVICE=smartphone-qvga, run by its own CTest entry).
TEST_F(Program, PhoneEditionFitsNamesDatesAndMenuEntries)
{
    if (IsPocketPC())
        GTEST_SKIP() << "a phone-edition profile only";
    StartWith(4); // Brisbane, Hamburg, Canberra... and Sydney, New South Wales
    CPlaceList& places = CAppSettings::Instance().Places();
    {
        // The count is read under CPlaceListLock, scoped so the lock is released before the
        // redraw.
        CPlaceListLock lock(places);
        ASSERT_EQ(places.Count(), 4);
    }
    const auto texts = Redrawn();
    const int h = ScaleY(36);
    const int digits = CAppSettings::Instance().Digits().Height();
    bool ellipsis = false;
    for (const Device::DrawnText& t : texts) {
        // Rows are h = ScaleY(36) tall; texts outside the four row bands are skipped.
        if (t.rect.top < 0 || t.rect.bottom > 4 * h)
            continue; // the bars
        // No line crosses into the next row.
        EXPECT_EQ(t.rect.top / h, (t.rect.bottom - 1) / h) << Device::ToUtf8(t.text);
        if (t.text.find(L"2026") != std::wstring::npos) {
            EXPECT_LE(t.rect.bottom - t.rect.top, digits) << "a date taller than its time";
        }
        ellipsis = ellipsis || t.text.ends_with(L"…");
    }
    EXPECT_TRUE(ellipsis) << "a name too long for its row ends with an ellipsis";

    const auto menu = PopupMenu();
    const Device::DrawnText* entry = Find(menu, L"Добавить город пользователя");
    ASSERT_NE(entry, nullptr) << "the whole entry";
    // The entry's drawn rect must lie wholly within the screen width.
    EXPECT_GE(entry->rect.left, 0);
    EXPECT_LE(entry->rect.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(Program, AddingPlacesThroughTheMenu)
{
    StartWith(2);
    CPlaceList& places = CAppSettings::Instance().Places();
    // Selecting index 1, the last of two, makes Berlin land at index 2. Each Later queued before a
    // SendMessageW runs inside the page that command opens, because SendMessageW returns only when
    // that page closes.
    places.Select(1);
    // Menu, Add city: Germany, then Berlin; it lands after the selected (last) place.
    owner.Later([&] {
        Key(VK_DOWN);
        Key(VK_DOWN);
        Key(VK_RETURN);
        Key(VK_RETURN);
    });
    SendMessageW(Frame().Handle(), WM_COMMAND, ID_ADD_CITY, 0);
    Device::RunUntilIdle();
    // Cancel adds nothing.
    owner.Later([&] { SoftKey(0); });
    SendMessageW(Frame().Handle(), WM_COMMAND, ID_ADD_ZONE, 0);
    Device::RunUntilIdle();
    // A city of the user's own in Germany: the chooser, then the wizard.
    owner.Later([&] {
        Type(L"g");
        Key(VK_RETURN); // Germany has no regions: the wizard follows
        // Queued inside the chooser's step so that it runs in the wizard page that opens after the
        // chooser closes.
        owner.Later([&] {
            // The fields go in order: name, offset, longitude, latitude. The saved checks below
            // read them back in the same order. SoftKey(1) advances after each field.
            for (const wchar_t* field : { L"Neustadt am Rübenberge", L"-570", L"-92.75", L"44.5" }) {
                Type(field);
                SoftKey(1);
            }
        });
    });
    SendMessageW(Frame().Handle(), WM_COMMAND, ID_ADD_USER_CITY, 0);
    Device::RunUntilIdle();
    // ShutdownProgram saves the list, and a fresh CPlaceList read under its lock shows what was
    // stored. That is two starting places, Berlin, then the user city, with the selection on the
    // last addition, index 3.
    ShutdownProgram(run);

    CPlaceList saved;
    CPlaceListLock lock(saved);
    ASSERT_EQ(saved.Count(), 4);
    const auto& berlin = static_cast<const CCityPlace&>(*saved.GetPlace(2));
    EXPECT_EQ(berlin.cityName, "Berlin");
    const auto& own = static_cast<const CCityPlace&>(*saved.GetPlace(3));
    EXPECT_EQ(own.kind, CCityPlace::eUserCity);
    EXPECT_EQ(own.cityName, "Neustadt am Rübenberge");
    EXPECT_EQ(own.countryName, "Germany");
    EXPECT_EQ(own.utcOffset, -570);
    EXPECT_FLOAT_EQ(own.longitude, -92.75f);
    EXPECT_FLOAT_EQ(own.latitude, 44.5f);
    EXPECT_EQ(saved.GetSelected(), 3);
}
