/*
 * Tests the place chooser page in city and zone modes, the letter bar's phone-key multi-tap, and
 * the wizard for a city made by the user. The fixture extends the fixture world with Brazil, São
 * Paulo and three German cities whose names share letters, so the search has close matches to tell
 * apart. It then rewrites the data files before opening the shell. Choose runs a chooser with the
 * given steps and returns its result code with the place it handed over, which is null after a
 * cancel.
 */
#include "CPlaceChooser.h"
#include "CUserCityWizard.h"

#include "CAppSettings.h"
#include "ResourceIds.h"

#include "support/PageHarness.h"

#include "platform/Display.h"

#include <gtest/gtest.h>

namespace {

// The fixture world with Brazil and its São Paulo, and a few more cities in Germany.
struct ChooserFixture : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        CTimeZoneDBWriter world = FixtureWorld();
        world.countries.push_back({ "Brazil", "BR", "55" });
        // Brazil was pushed last, so its index is size - 1. The -180 is read back later as the
        // chosen city's utcOffset.
        world.cities.push_back({ "São Paulo", WORD(world.countries.size() - 1), NO_REGION, -180, -23.55f, -46.63f, false });
        world.cities.push_back({ "Neustadt", kGermany, NO_REGION, 60, 49.35f, 8.14f, false });
        world.cities.push_back({ "Bad Neuenahr", kGermany, NO_REGION, 60, 50.54f, 7.12f, false });
        // The upper-case name shows that the lower-case "new" still matches.
        world.cities.push_back({ "NEWTOWN", kGermany, NO_REGION, 60, 50.0f, 8.0f, false });
        folder.Rewrite(world);
        OpenShell();
    }
    // Runs a chooser with `steps`; what it ended with and the place it gave.
    std::pair<INT_PTR, std::unique_ptr<CPlace>> Choose(CPlaceChooser::eMode mode, const std::function<void(CPlaceChooser&)>& steps)
    {
        CPlaceChooser chooser(mode);
        const INT_PTR result = RunPage(chooser, [&] { steps(chooser); });
        // The place is taken after RunPage returns, once the page has closed.
        return { result, chooser.TakePlace() };
    }
};

using Chooser = ChooserFixture;

}

TEST_F(Chooser, ACountryThenACity)
{
    auto [result, place] = Choose(CPlaceChooser::eCityMode, [&](CPlaceChooser& chooser) {
        EXPECT_EQ(chooser.ShownTexts().front(), L"Australia");
        // Germany is third in the country list, index 2.
        Type(L"g"); // the letter jumps to Germany
        EXPECT_EQ(chooser.List().Selected(), 2);
        Key(VK_RETURN);
        EXPECT_EQ(chooser.Level(), CPlaceChooser::eCityLevel);
        EXPECT_EQ(chooser.Menu(), IDR_SEARCH_LEVEL);
        Key(VK_DOWN);
        Key(VK_RETURN); // Hamburg
    });
    EXPECT_EQ(result, ID_DONE);
    ASSERT_NE(place, nullptr);
    const auto& city = static_cast<const CCityPlace&>(*place);
    EXPECT_EQ(city.cityName, "Hamburg");
    EXPECT_EQ(city.countryName, "Germany");
    EXPECT_TRUE(city.resolved);

    auto [cancelled, none] = Choose(CPlaceChooser::eCityMode, [&](CPlaceChooser&) { SoftKey(0); });
    EXPECT_EQ(cancelled, ID_CANCEL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Chooser, SearchFindsWordsAsTheyAreTyped)
{
    Choose(CPlaceChooser::eCityMode, [&](CPlaceChooser& chooser) {
        Type(L"g");
        Key(VK_RETURN); // Germany's cities
        SoftKey(1);     // Search
        EXPECT_TRUE(chooser.Searching());
        EXPECT_EQ(chooser.Menu(), IDR_SEARCHING);
        Type(L"neu");
        // "neu" matches "Bad Neuenahr" by its second word as well as "Neustadt" by its first.
        EXPECT_EQ(chooser.ShownTexts(), (std::vector<std::wstring> { L"Neustadt", L"Bad Neuenahr" }));
        SoftKey(1); // Clear
        Type(L"new");
        EXPECT_EQ(chooser.ShownTexts(), (std::vector<std::wstring> { L"NEWTOWN" }));
        SoftKey(0); // Back: all again, out of search
        EXPECT_FALSE(chooser.Searching());
        EXPECT_EQ(chooser.ShownTexts().size(), 5u);
        SoftKey(0); // Back to the countries
        EXPECT_EQ(chooser.Level(), CPlaceChooser::eTopLevel);
        // Leaving the cities puts the selection back on the country it came from.
        EXPECT_EQ(chooser.List().Selected(), 2); // Germany again
        SoftKey(0); // Cancel
    });

    // At the countries, the cities of the world follow the matching countries.
    auto [result, place] = Choose(CPlaceChooser::eCityMode, [&](CPlaceChooser& chooser) {
        SoftKey(1);
        Type(L"sao");
        // The plain "sao" matches "São". At the country level a matching city is shown with its
        // country.
        EXPECT_EQ(chooser.ShownTexts(), (std::vector<std::wstring> { L"São Paulo, Brazil" }));
        // Adding " p" keeps the same single match, which Return picks.
        Type(L" p");
        Key(VK_RETURN);
    });
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(static_cast<const CCityPlace&>(*place).cityName, "São Paulo");
    EXPECT_EQ(static_cast<const CCityPlace&>(*place).utcOffset, -180);
}

TEST_F(Chooser, ZonesShowTheirOffsetWithMinutes)
{
    std::vector<Device::DrawnText> texts;
    auto [result, place] = Choose(CPlaceChooser::eZoneMode, [&](CPlaceChooser& chooser) {
        texts = Drawn([&] { InvalidateRect(chooser.List().Handle(), nullptr, FALSE); });
        Key(VK_DOWN);
        Key(VK_RETURN);
    });
    EXPECT_NE(Find(texts, L"+08"), nullptr);
    EXPECT_NE(Find(texts, L"-06"), nullptr);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(static_cast<const CZonePlace&>(*place).name, "China Standard Time");
}

TEST(LetterBar, MultiTapOnThePhoneKeys)
{
    struct Row {
        const wchar_t* keys;
        wchar_t letter;
    };
    // Repeated 2s cycle A, B, C and back to A on the fourth press. A different key starts a new
    // letter, so "23" ends on D, and "2232" ends on A because its last 2 starts afresh. Four
    // presses of 7 or 9 reach S and Z, and a letter key selects itself.
    const Row rows[] = { { L"2", L'A' }, { L"222", L'C' }, { L"2222", L'A' }, { L"23", L'D' }, { L"2232", L'A' },
                         { L"7777", L'S' }, { L"9999", L'Z' }, { L"q", L'Q' } };
    // The class is registered once, and each row gets a fresh parent and bar so no tap state
    // carries over.
    CWindow::RegisterWindowClass(L"TestLetterParent");
    for (const Row& row : rows) {
        CWindow parent;
        ASSERT_TRUE(parent.Create(L"TestLetterParent", L"", 0, RECT { 0, 0, 200, 40 }));
        CLetterBar bar;
        ASSERT_TRUE(bar.Create(parent.Handle(), RECT { 0, 0, 200, 40 }));
        for (const wchar_t* k = row.keys; *k; ++k)
            bar.TypeCharacter(*k, true);
        // Letter counts from A as 0.
        EXPECT_EQ(bar.Letter(), row.letter - L'A') << row.keys;
        EXPECT_FALSE(bar.TypeCharacter(L'2', false)); // the touch-screen edition has no multi-tap
    }
}

TEST_F(Chooser, TheUserCityWizard)
{
    CCityPlace city;
    // The wizard fills in this same object, which is read after the page closes.
    city.kind = CCityPlace::eUserCity;
    city.countryIndex = WORD(kGermany);
    CUserCityWizard wizard(city);
    const INT_PTR result = RunPage(wizard, [&] {
        // Steps 0 to 3 take the name, the UTC offset in minutes, the longitude and the latitude.
        // The right soft key moves on only when the box holds an accepted value.
        SoftKey(1); // no name yet: refused
        EXPECT_EQ(wizard.Step(), 0);
        Type(L"Тольятти");
        SoftKey(1);
        // An offset beyond 720 minutes, one with a letter and an empty box are each refused,
        // leaving the wizard on step 1.
        for (const wchar_t* refused : { L"721", L"5a", L"" }) {
            SetWindowTextW(wizard.Box(), refused);
            SoftKey(1);
            EXPECT_EQ(wizard.Step(), 1) << refused;
        }
        SetWindowTextW(wizard.Box(), L"");
        // The letter is dropped, so the box holds -570, nine and a half hours behind UTC.
        Type(L"-570a"); // the box takes no letter
        SoftKey(1);
        Type(L"-92.75");
        SoftKey(1);
        Type(L"91");
        SoftKey(1); // Done, refused: past the pole
        EXPECT_EQ(wizard.Step(), 3);
        SoftKey(0); // Back keeps what was typed
        EXPECT_EQ(wizard.Step(), 2);
        SoftKey(1);
        SetWindowTextW(wizard.Box(), L"44.5");
        SoftKey(1);
    });
    EXPECT_EQ(result, ID_DONE);
    EXPECT_EQ(city.cityName, "Тольятти");
    EXPECT_EQ(city.utcOffset, -570);
    EXPECT_FLOAT_EQ(city.longitude, -92.75f);
    EXPECT_FLOAT_EQ(city.latitude, 44.5f);
}
