/*
 * Tests the CAppSettings singleton. It reads the registry when Instance first runs, writes back
 * when DestroyInstance runs, recolours images per theme, and draws backgrounds, separators and
 * highlight bars. The fixture loads the picture library as a data file and hands it to
 * SetImageLibrary before any test asks for images. TearDown reverses this: the singleton is
 * destroyed first, then the library is unset and freed. Colours reduces a bitmap to the set of
 * distinct pixel colours, so palettes can be compared without regard to position.
 */
#include "CAppSettings.h"
#include "ProgramGlobals.h"
#include "ThemeDrawing.h"

#include "support/FixtureDatabase.h"

#include "platform/Module.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

constexpr const wchar_t* kKey = L"Software\\Quillfern\\Horavista";

// A program folder with the fixture world, the real picture library, and no settings yet.
struct SettingsFixture : ::testing::Test {
    void SetUp() override
    {
        // HV_GRAPHICS_DLL is a UTF-8 path converted to a wide string. LOAD_LIBRARY_AS_DATAFILE
        // maps the library's resources without running its code.
        library = LoadLibraryExW(Device::FromUtf8(HV_GRAPHICS_DLL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(library, nullptr);
        SetImageLibrary(library);
    }
    void TearDown() override
    {
        CAppSettings::DestroyInstance();
        SetImageLibrary(nullptr);
        FreeLibrary(library);
    }
    FixtureFolder folder;
    HMODULE library { nullptr };
};

std::set<COLORREF> Colours(const CBitmapBuffer& image)
{
    std::set<COLORREF> colours;
    // Reads every pixel with GetPixel; the set collapses repeats.
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x)
            colours.insert(GetPixel(image.Dc(), x, y));
    }
    return colours;
}

using AppSettings = SettingsFixture;

}

TEST_F(AppSettings, ReadsAtStartAndSavesAtExit)
{
    // An out-of-range theme is stored first; Instance reads it as theme 2, and the save writes 2
    // back.
    Device::RegistrySetDword(HKEY_CURRENT_USER, kKey, L"Theme", 7);
    CAppSettings& settings = CAppSettings::Instance();
    EXPECT_EQ(settings.Theme(), 2);
    // A second Instance returns the same object, not a new read.
    EXPECT_EQ(&settings, &CAppSettings::Instance());
    EXPECT_EQ(settings.Places().Count(), 0);
    settings.Values().use24 = true;
    // Destroying the instance saves: use24, set only in memory, shows up as 1.
    CAppSettings::DestroyInstance();
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, kKey, L"Use24", 0), 1u);
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, kKey, L"Theme", 0), 2u);
}

TEST_F(AppSettings, ThemedImagesAreRecoloured)
{
    CAppSettings& settings = CAppSettings::Instance();
    // In each of themes 0 to 2, a digit strip has exactly two colours: the transparent key and
    // either the digit colour or, for the other strip, the accent text colour.
    for (int theme : { 0, 1, 2 }) {
        SCOPED_TRACE(theme);
        settings.SetTheme(theme);
        EXPECT_EQ(Colours(settings.DigitStrip(false)), (std::set<COLORREF> { kTransparentKey, settings.Colour(eDigitColour) }));
        EXPECT_EQ(Colours(settings.DigitStrip(true)), (std::set<COLORREF> { kTransparentKey, settings.Colour(eAccentText) }));
    }

    // Arrows: which colours each theme leaves in a normal and a pressed arrow.
    struct Row {
        int theme;
        CAppSettings::eArrow arrow;
        std::set<COLORREF> colours;
    };
    // Only theme 0's pressed arrow adds black; in themes 1 and 2 the pressed arrow keeps the same
    // colours as the normal one.
    const Row rows[] = {
        { 0, CAppSettings::eArrowUp, { kTransparentKey, 0x919191 } },
        { 0, CAppSettings::eArrowUpPressed, { kTransparentKey, 0x919191, RGB(0, 0, 0) } },
        { 1, CAppSettings::eArrowLeft, { kTransparentKey, 0xAD9280 } },
        { 1, CAppSettings::eArrowDown2, { kTransparentKey, 0xC8C8C8 } },
        { 1, CAppSettings::eArrowDown2Pressed, { kTransparentKey, 0xC8C8C8 } },
        { 2, CAppSettings::eArrowRight, { kTransparentKey, RGB(255, 255, 255) } },
        { 2, CAppSettings::eArrowRightPressed, { kTransparentKey, RGB(255, 255, 255) } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.theme) + " arrow " + std::to_string(row.arrow));
        settings.SetTheme(row.theme);
        EXPECT_EQ(Colours(settings.Arrow(row.arrow)), row.colours);
    }
    EXPECT_FALSE(settings.ToolIcon(0).IsEmpty());
}

TEST_F(AppSettings, BackgroundsAndSeparators)
{
    CAppSettings& settings = CAppSettings::Instance();
    // The client size matches the 40 × 100 target, so the gradient spans exactly the rows being
    // checked.
    settings.SetClientSize(40, 100);
    CBitmapBuffer target;
    ASSERT_TRUE(target.Create(40, 100, RGB(1, 2, 3)));
    const RECT all { 0, 0, 40, 100 };

    settings.SetTheme(0);
    settings.FillBackground(target.Dc(), all);
    EXPECT_EQ(GetPixel(target.Dc(), 20, 50), RGB(0, 0, 0));
    settings.DrawSeparator(target.Dc(), 10, 40);
    EXPECT_EQ(GetPixel(target.Dc(), 20, 10), COLORREF(0x3C3C3C));
    // The separator colours the middle of its row but leaves the left edge at the background.
    EXPECT_EQ(GetPixel(target.Dc(), 0, 10), RGB(0, 0, 0)); // inset from the edges

    settings.SetTheme(2);
    settings.FillBackground(target.Dc(), all);
    // Allows each 8-bit channel to differ by up to 3, for gradient rounding.
    const auto near = [](COLORREF a, COLORREF b) {
        for (int shift : { 0, 8, 16 }) {
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(near(GetPixel(target.Dc(), 0, 0), settings.Colour(eBackgroundStart)));
    EXPECT_TRUE(near(GetPixel(target.Dc(), 39, 99), settings.Colour(eBackgroundEnd)));
    // Part of the client area gets the same rows as the whole.
    const COLORREF row60 = GetPixel(target.Dc(), 5, 60);
    // Refilling only rows 50 to 100 must leave row 60 unchanged, so a row's colour follows from
    // its place in the client area and not from the rectangle being filled.
    settings.FillBackground(target.Dc(), RECT { 0, 50, 40, 100 });
    EXPECT_EQ(GetPixel(target.Dc(), 5, 60), row60);

    // A glossy bar: edge at the sides, centre in the middle, lighter on top.
    const CBitmapBuffer& bar = settings.HighlightStrip(40, 20);
    // At row 15 the bar's side matches the edge colour and its middle the centre colour; row 0
    // must be lighter, by red plus green, than row 15.
    EXPECT_TRUE(near(GetPixel(bar.Dc(), 0, 15), settings.Colour(eHighlightEdge)));
    EXPECT_TRUE(near(GetPixel(bar.Dc(), 20, 15), settings.Colour(eHighlightCentre)));
    EXPECT_GT(GetRValue(GetPixel(bar.Dc(), 20, 0)) + GetGValue(GetPixel(bar.Dc(), 20, 0)),
              GetRValue(GetPixel(bar.Dc(), 20, 15)) + GetGValue(GetPixel(bar.Dc(), 20, 15)));
}
