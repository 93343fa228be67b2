/*
 * Drives the currency page as a user would, with keys, soft keys and commands, on a fixture rates
 * file and a user file that holds the rows, the selected index and the amount. The selected row's
 * amount sits in the calculator, and every other row shows it converted. Tests read the rows and
 * the calculator entry inside RunPage, then check what was saved on close. They also cover an
 * added row, removed rows, the keypad input method while the page is open, and an update that
 * downloads new rates from a loopback server.
 */
#include "CCurrencyDlg.h"

#include "ConverterFiles.h"
#include "ResourceIds.h"

#include "ConverterPageFixture.h"
#include "lib/Gzip.h"
#include "support/LoopbackServer.h"
#include "support/Pump.h"

#include "CMemBuffer.h"

#include <gtest/gtest.h>

namespace {

using RowList = std::vector<std::pair<std::string, std::wstring>>;

// WriteRows writes the user file before a page opens, and Saved reads back what the page wrote.
// WriteRows asserts, so a test stops if its starting file cannot be written.
struct CurrencyPage : ConverterPage {
    void WriteRows(const std::vector<std::string>& codes, int selected, const std::string& amount)
    {
        ASSERT_TRUE(WriteCurrencyUser(CurrencyUserPath(), CurrencyUser { codes, selected, amount }));
    }
    // Every row's code and amount.
    static std::vector<std::pair<std::string, std::wstring>> Rows(const CCurrencyDlg& page)
    {
        std::vector<std::pair<std::string, std::wstring>> rows;
        for (int i = 0; i < page.RowCount(); ++i)
            rows.emplace_back(page.CodeOf(i), page.AmountOf(i));
        return rows;
    }
    CurrencyUser Saved() { return ConverterPage::Saved("currencyUser.dat", ReadCurrencyUser); }
};

}

TEST_F(CurrencyPage, ConvertsTheSelectedRowIntoEveryRowAndKeepsItsChoice)
{
    WriteRows({ "USD", "EUR", "GBP" }, 1, "10");
    CCurrencyDlg page;
    RowList opened, summed, afterDown;
    std::string loaded, typed;
    const INT_PTR result = RunPage(page, [&] {
        opened = Rows(page);
        // The selected EUR row takes 150, so USD shows 300 and GBP 75 at the fixture's rates.
        Type(L"100+50=");
        summed = Rows(page);
        Key(VK_DOWN); // GBP: its amount goes to the calculator
        // The entry is read before any typing, to show that moving the selection loaded the new
        // row's formatted amount.
        loaded = page.Calculator().Entry();
        Type(L"4");   // replaces it
        typed = page.Calculator().Entry();
        afterDown = Rows(page);
        SaveReview("currency-page.png");
        SoftKey(0);
    });
    EXPECT_EQ(result, ID_DONE);
    EXPECT_EQ(opened, (RowList { { "USD", L"20.00" }, { "EUR", L"10.00" }, { "GBP", L"5.00" } }));
    EXPECT_EQ(summed, (RowList { { "USD", L"300.00" }, { "EUR", L"150.00" }, { "GBP", L"75.00" } }));
    EXPECT_EQ(loaded, "75.00");
    EXPECT_EQ(typed, "4");
    // Four pounds gives 16 USD and 8 EUR, the same ratios as at opening.
    EXPECT_EQ(afterDown, (RowList { { "USD", L"16.00" }, { "EUR", L"8.00" }, { "GBP", L"4.00" } }));

    const CurrencyUser saved = Saved();
    EXPECT_EQ(saved.codes, (std::vector<std::string> { "USD", "EUR", "GBP" }));
    // The saved index is GBP's 2. The amount is saved with two decimals, though the typed entry
    // was "4".
    EXPECT_EQ(saved.selected, 2);
    EXPECT_EQ(saved.amount, "4.00");
    // The next visit starts where this one ended.
    CCurrencyDlg again;
    RowList reopened;
    std::string entry;
    // A second page on the same user file must open with the rows and the entry the first one
    // left.
    RunPage(again, [&] {
        reopened = Rows(again);
        entry = again.Calculator().Entry();
        SoftKey(0);
    });
    EXPECT_EQ(entry, "4.00");
    EXPECT_EQ(reopened, afterDown);
}

TEST_F(CurrencyPage, RemovingEveryRowKeepsThePreviousFile)
{
    WriteRows({ "EUR", "GBP" }, 0, "3");
    // The file's bytes are kept before the page opens, to compare after both rows are deleted.
    const std::string before = folder.ReadFile("data/currencyUser.dat");
    CCurrencyDlg page;
    std::vector<Device::DrawnText> texts;
    const INT_PTR result = RunPage(page, [&] {
        Command(page.Handle(), ID_DELETE);
        Command(page.Handle(), ID_DELETE);
        // Drawing is captured after the last delete, when the page has no rows and should show its
        // empty-list text.
        texts = Drawn([&] { InvalidateRect(page.Handle(), nullptr, FALSE); });
        Back(); // without rows Back closes the page
    });
    EXPECT_EQ(result, ID_DONE);
    EXPECT_NE(Find(texts, LoadText(IDS_NO_CURRENCIES)), nullptr);
    EXPECT_EQ(folder.ReadFile("data/currencyUser.dat"), before);
}

TEST_F(CurrencyPage, ACurrencyWithoutAUsableRateShowsADashAndConvertsNothing)
{
    WriteRows({ "EUR", "ZRO", "USD", "NAN" }, 0, "10");
    CCurrencyDlg page;
    RowList fromEuro, fromBroken;
    std::string loaded;
    RunPage(page, [&] {
        fromEuro = Rows(page);
        Key(VK_DOWN); // ZRO: it shows "—", so the calculator starts from 0
        loaded = page.Calculator().Entry();
        Type(L"5");
        fromBroken = Rows(page);
        SoftKey(0);
    });
    EXPECT_EQ(fromEuro, (RowList { { "EUR", L"10.00" }, { "ZRO", L"\u2014" }, { "USD", L"20.00" }, { "NAN", L"\u2014" } }));
    // ZRO's dash gives an entry of "0". Typing 5 into that unusable row then leaves every row a
    // dash, the usable ones included.
    EXPECT_EQ(loaded, "0");
    EXPECT_EQ(fromBroken, (RowList { { "EUR", L"\u2014" }, { "ZRO", L"\u2014" }, { "USD", L"\u2014" }, { "NAN", L"\u2014" } }));
    EXPECT_EQ(Saved().amount, "1.00"); // the dash is not an amount to keep
}

TEST_F(CurrencyPage, AnAddedCurrencyFollowsTheSelectedRow)
{
    WriteRows({ "USD", "EUR" }, 0, "2");
    CCurrencyDlg page;
    RowList rows;
    int selected = -1;
    RunPage(page, [&] {
        // The picker's keys are set up before the add command is posted, so they run when the
        // modal picker opens. RunUntilIdle lets the post, the picker and the insert complete.
        InNextPage([&] {
            // The picker lists "CODE  Name" in file order: GBP is the third.
            HWND picker = Device::ModalPage();
            SendMessageW(picker, WM_KEYDOWN, VK_DOWN, 0);
            SendMessageW(picker, WM_KEYDOWN, VK_DOWN, 0);
            Command(picker, IDOK);
        });
        PostMessageW(page.Handle(), WM_COMMAND, ID_ADD_CURRENCY, 0);
        Device::RunUntilIdle();
        rows = Rows(page);
        selected = page.Selected();
        SoftKey(0);
    });
    // Converted from the new row: the entry 2 is now pounds.
    EXPECT_EQ(rows, (RowList { { "USD", L"8.00" }, { "GBP", L"2.00" }, { "EUR", L"4.00" } }));
    // The new row goes in right after the selected row 0 and becomes selected. From 2 GBP the
    // fixture rates give 8 USD and 4 EUR.
    EXPECT_EQ(selected, 1);
}

TEST_F(CurrencyPage, TheKeypadInputMethodIsCurrentWhileThePageIsOpen)
{
    // No user file: no rows, and Back ends the page.
    CCurrencyDlg page;
    bool keypadWhileOpen = false;
    std::wstring markWhileOpen;
    RunPage(page, [&] {
        // Both values are read while the page is open. After RunPage returns, the test expects the
        // keyboard method to be current again and the mark to read "0".
        keypadWhileOpen = KeypadCurrent();
        markWhileOpen = KeypadMark();
        Back();
    });
    EXPECT_TRUE(keypadWhileOpen);
    EXPECT_EQ(markWhileOpen, L"1");
    EXPECT_TRUE(KeyboardCurrent());
    EXPECT_EQ(KeypadMark(), L"0");
}

TEST_F(CurrencyPage, UpdateBringsNewRatesAndKeepsTheRows)
{
    WriteRows({ "USD", "EUR" }, 0, "10");
    LoopbackServer server;
    // The server hands out a gzip of a rates file built with other arguments. After the update,
    // data/currency.dat must hold those bytes unchanged.
    server.ServeFiles({ { "/horavista/Currency.zip", Gzip(FixtureRatesFile(0, 0.25f)) } });
    server.Start();
    // The device's connection up, both update servers on loopback.
    Device::RegistrySetDword(HKEY_LOCAL_MACHINE, L"System\\State\\Connectivity", L"Force", 1);
    for (const wchar_t* name : { L"UpdateServer", L"UpdateServer2" })
        Device::RegistrySetString(HKEY_LOCAL_MACHINE, L"Software\\Quillfern\\Horavista", name, server.Base());
    CCurrencyDlg page;
    RowList before, after;
    RunPage(page, [&] {
        before = Rows(page);
        // The refresh is posted so that RunPage's pump handles it. PumpUntil then waits for any
        // change in the rows and fails if none comes.
        PostMessageW(page.Handle(), WM_COMMAND, ID_REFRESH, 0);
        // The progress page ends itself once the rates are installed.
        EXPECT_TRUE(PumpUntil([&] { return Rows(page) != before; }));
        after = Rows(page);
        SoftKey(0);
    });
    EXPECT_EQ(before, (RowList { { "USD", L"10.00" }, { "EUR", L"5.00" } }));
    // The rows and the USD amount stay; only EUR's converted figure changes, from 5.00 to 2.50.
    EXPECT_EQ(after, (RowList { { "USD", L"10.00" }, { "EUR", L"2.50" } }));
    EXPECT_EQ(folder.ReadFile("data/currency.dat"), FixtureRatesFile(0, 0.25f));
    server.Release();
}
