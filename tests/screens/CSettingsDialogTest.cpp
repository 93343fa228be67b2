/*
 * Tests the settings page by running a CSettingsDialog as a modal page under the harness, with a
 * script of keys and soft keys, and then checking three things: the row marks, the DWORDs under
 * the program's registry key and the shared CAppSettings instance. Choose applies a row the way a
 * user does, by selecting it and pressing Enter. Stored reads a value back from the registry. The
 * keymap test writes the shell's keyboard flag before each page is built, so each construction
 * sees a different device.
 */
#include "CSettingsDialog.h"

#include "CAppSettings.h"
#include "ResourceIds.h"

#include "DeviceFlags.h"
#include "Scale.h"

#include "support/PageHarness.h"

#include "platform/Display.h"
#include "platform/Registry.h"
#include "platform/Screen.h"

#include <gtest/gtest.h>

namespace {

constexpr const wchar_t* kKey = L"Software\\Quillfern\\Horavista";

// Counts calls of OpenKeymap; SetUp resets it so the final check in the keymap test sees only that
// test's runs.
int g_keymapOpened = 0;
void OpenKeymap(HWND)
{
    ++g_keymapOpened;
}

struct SettingsPage : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        g_keymapOpened = 0;
        OpenShell();
    }
    // Applies `row` as Enter does, on the page.
    void Choose(CSettingsDialog& page, int row)
    {
        page.List().Select(row);
        Key(VK_RETURN);
    }
    // Falls back to 99, so a value that was never written cannot pass for 0 or 1.
    static DWORD Stored(const wchar_t* name) { return Device::RegistryDword(HKEY_CURRENT_USER, kKey, name, 99); }
};

}

// Rows come in pairs per group and each pair returns to the default, so the group ends where it
// began. The icon bar row just re-applies "shown" and expects 1 stored.
TEST_F(SettingsPage, EachRowSetsItsValueAndItsMark)
{
    using Page = CSettingsDialog;
    struct Row {
        int row;
        int partner; // the other row of its group that loses its mark
        const wchar_t* value;
        DWORD stored;
    };
    // From the defaults (device theme, 12 hours, Celsius, mph, icon bar shown), each row
    // changes what it names; the theme rows come last in each direction.
    const Row rows[] = {
        { Page::e24HoursRow, Page::e12HoursRow, L"Use24", 1 },     { Page::e12HoursRow, Page::e24HoursRow, L"Use24", 0 },
        { Page::eFahrenheitRow, Page::eCelsiusRow, L"UseFH", 1 },  { Page::eCelsiusRow, Page::eFahrenheitRow, L"UseFH", 0 },
        { Page::eKmhRow, Page::eMphRow, L"UseMPH", 0 },            { Page::eMphRow, Page::eKmhRow, L"UseMPH", 1 },
        { Page::eShowIconBarRow, Page::eHideIconBarRow, L"ShowIconBar", 1 },
        { Page::eBlackThemeRow, Page::eDeviceThemeRow, L"Theme", 0 }, { Page::eWhiteThemeRow, Page::eBlackThemeRow, L"Theme", 1 },
        { Page::eDeviceThemeRow, Page::eWhiteThemeRow, L"Theme", 2 },
    };
    CSettingsDialog page;
    RunPage(page, [&] {
        for (const Row& row : rows) {
            Choose(page, row.row);
            // IsMarked is called on the class, so the mark is read without the page instance.
            EXPECT_TRUE(CSettingsDialog::IsMarked(row.row)) << row.row;
            EXPECT_FALSE(CSettingsDialog::IsMarked(row.partner)) << row.row;
            // Written when changed, not only at exit.
            EXPECT_EQ(Stored(row.value), row.stored) << row.row;
        }
        EXPECT_TRUE(IsWindowVisible(page.Handle())) << "Enter applies rows, it does not close the page";
        // Soft key 1 ends the page; the checks below run after RunPage has returned.
        SoftKey(1);
    });
    // The final values are those of the last row chosen in each group: 12 hours (use24 false), mph
    // (useMPH true), device theme.
    const Settings& values = CAppSettings::Instance().Values();
    EXPECT_FALSE(values.use24);
    EXPECT_TRUE(values.useMPH);
    EXPECT_EQ(CAppSettings::Instance().Theme(), eDeviceTheme);
}

TEST_F(SettingsPage, HidingTheIconBarAsksFirst)
{
    CSettingsDialog page;
    bool askedNo = false, askedYes = false;
    bool shownAfterNo = false;
    const INT_PTR result = RunPage(page, [&] {
        // The question opens inside Enter's handling, and Choose does not return until it closes,
        // so its answer must be armed before Choose.
        InNextPage([&] { SoftKey(1); }, &askedNo); // "Нет"
        Choose(page, CSettingsDialog::eHideIconBarRow);
        // After "Нет" the bar must still be shown; only the second, "Да" answer hides it and
        // writes 0.
        shownAfterNo = CAppSettings::Instance().Values().showIconBar;
        InNextPage([&] { SoftKey(0); }, &askedYes); // "Да"
        Choose(page, CSettingsDialog::eHideIconBarRow);
        Back();
    });
    EXPECT_TRUE(askedNo);
    EXPECT_TRUE(shownAfterNo);
    EXPECT_TRUE(askedYes);
    EXPECT_FALSE(CAppSettings::Instance().Values().showIconBar);
    EXPECT_EQ(Stored(L"ShowIconBar"), 0u);
    EXPECT_EQ(result, ID_DONE);
}

TEST_F(SettingsPage, AThemeRowRecoloursTheMarks)
{
    CSettingsDialog page;
    int inked = 0;
    RunPage(page, [&] {
        Choose(page, CSettingsDialog::eWhiteThemeRow);
        // Lets the recolour repaint finish before the screen is captured.
        Device::RunUntilIdle();
        SaveReview("settings-white.png");
        // The marks of the white theme in their own colour, at the left of the rows.
        const Device::ScreenPixels screen = Device::Screen();
        RECT list {};
        GetWindowRect(page.List().Handle(), &list);
        // Scans three list rows of height ScaleY(25), in a strip ScaleY(16) wide starting at
        // ScaleX(8), counting pixels of exactly the white theme's mark colour; more than 20 must
        // match.
        for (int y = list.top; y < list.top + 3 * ScaleY(25); ++y)
            for (int x = ScaleX(8); x < ScaleX(8) + ScaleY(16); ++x) {
                // Four bytes per pixel in blue, green, red order, hence RGB(p[2], p[1], p[0]).
                const BYTE* p = screen.pixels + y * screen.pitch + x * 4;
                inked += RGB(p[2], p[1], p[0]) == COLORREF(0xAD9280);
            }
        SoftKey(1);
    });
    EXPECT_GT(inked, 20);
}

TEST_F(SettingsPage, TheKeyAssignmentRowOnlyWithAKeyboard)
{
    struct Row {
        bool keyboard;
        CSettingsDialog::KeymapOpener opener;
        int rows;
    };
    // Without a keyboard, or without an opener, the page has 11 rows. Only with both does it have
    // 12, and only on Pocket PC.
    const Row rows[] = { { false, &OpenKeymap, 11 }, { true, nullptr, 11 }, { true, &OpenKeymap, IsPocketPC() ? 12 : 11 } };
    for (const Row& row : rows) {
        // Written before the page is constructed and run, so each case sees its own keyboard flag.
        Device::RegistrySetDword(HKEY_CURRENT_USER, L"Software\\Microsoft\\Shell", L"HasKeyboard", row.keyboard);
        CSettingsDialog page(row.opener);
        int count = 0;
        RunPage(page, [&] {
            count = page.List().Count();
            // The keymap row is chosen only when it exists, so OpenKeymap runs once on Pocket PC
            // and never elsewhere.
            if (count == 12)
                Choose(page, CSettingsDialog::eKeymapRow);
            SoftKey(1);
        });
        EXPECT_EQ(count, row.rows) << row.keyboard;
        EXPECT_EQ(page.RowCount(), row.rows);
    }
    EXPECT_EQ(g_keymapOpened, IsPocketPC() ? 1 : 0);
}
