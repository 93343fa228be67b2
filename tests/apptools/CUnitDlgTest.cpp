/*
 * Drives the unit converter page in the page harness and checks what it shows, what it saves and
 * which input method is current. Each test seeds data/metricUser.dat with a category, a unit and
 * an amount, then opens the page through RunPage with a script of keys, soft keys and stylus taps.
 * Values are copied out inside that script while the page is live. After soft key 0 has closed the
 * page, the saved file is read back through the same reader the page uses.
 */
#include "CUnitDlg.h"

#include "ConverterFiles.h"
#include "ResourceIds.h"

#include "ConverterPageFixture.h"

#include "CMemBuffer.h"
#include "Scale.h"

#include <gtest/gtest.h>

namespace {

struct UnitPage : ConverterPage {
    // Collects the shown amount of every unit in the current category, in the list's order, so a
    // whole category's conversions compare as one vector.
    static std::vector<std::wstring> Amounts(const CUnitDlg& page)
    {
        std::vector<std::wstring> amounts;
        for (int i = 0; i < page.Category().UnitCount(); ++i)
            amounts.push_back(page.AmountOf(i));
        return amounts;
    }
    // Reads data/metricUser.dat from the test folder with ReadMetricUser. The read's result is
    // ignored, so a failed read returns whatever the reader left in the value.
    MetricUser Saved() { return ConverterPage::Saved("metricUser.dat", ReadMetricUser); }
};

using Texts = std::vector<std::wstring>;

}

TEST_F(UnitPage, OpensWhereItWasLeftAndConvertsEveryUnit)
{
    ASSERT_TRUE(WriteMetricUser(MetricUserPath(), MetricUser { 2, 4, "1" })); // 1 metre
    CUnitDlg page;
    Texts lengths;
    bool keypadWhileOpen = false;
    // The script runs while the page is open; its findings go into the captured locals so they can
    // be checked after RunPage returns.
    const INT_PTR result = RunPage(page, [&] {
        lengths = Amounts(page);
        keypadWhileOpen = KeypadCurrent();
        SaveReview("unit-page.png");
        Type(L"2");
        SoftKey(0);
    });
    EXPECT_EQ(result, ID_DONE);
    // cm, ft, in, km, m, mi, mm, nmi, yd
    EXPECT_EQ(lengths, (Texts { L"100", L"3.28", L"39.37", L"0.00", L"1", L"0.00", L"1000", L"0.00", L"1.09" }));
    EXPECT_TRUE(keypadWhileOpen);
    EXPECT_TRUE(KeyboardCurrent());
    // Once the page has closed, the device keyboard is current again and the keypad's registry
    // mark reads "0".
    EXPECT_EQ(KeypadMark(), L"0");
    const MetricUser saved = Saved();
    EXPECT_EQ(saved.category, 2);
    EXPECT_EQ(saved.unit, 4);
    // The typed "2" replaced the seeded "1" and is saved as text, with the category and unit
    // unchanged.
    EXPECT_EQ(saved.amount, "2");
}

TEST_F(UnitPage, ChoosingACategoryKeepsTheEntry)
{
    ASSERT_TRUE(WriteMetricUser(MetricUserPath(), MetricUser { 2, 4, "100" }));
    CUnitDlg page;
    bool categoryMode = false;
    int count = 0;
    UINT menu = 0;
    Texts temperatures;
    std::string entry;
    int unitAfterCancel = -1;
    RunPage(page, [&] {
        SoftKey(1); // Measurements
        categoryMode = page.CategoryMode();
        menu = page.Menu();
        SaveReview("unit-page-categories.png");
        for (int i = 0; i < 5; ++i)
            Key(VK_DOWN);
        // The entry of 100 carries over into temperature with °C selected, so °F shows 212 and
        // kelvin shows 373.15.
        Key(VK_RETURN); // temperature, °C selected
        temperatures = Amounts(page);
        entry = page.Calculator().Entry();
        Key(VK_DOWN);   // °F
        SoftKey(1);
        // This is read while the category list is open again. The count is still temperature's
        // three units, so reopening the list did not change the category.
        count = int(page.Category().UnitCount());
        SoftKey(1);     // Cancel: back to the units, °F still selected
        unitAfterCancel = page.SelectedUnit();
        SoftKey(0);
    });
    EXPECT_TRUE(categoryMode);
    EXPECT_EQ(menu, IDR_CANCEL);
    EXPECT_EQ(temperatures, (Texts { L"100", L"212", L"373.15" }));
    EXPECT_EQ(entry, "100");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(unitAfterCancel, 1);
    // The temperature category, index 5, is what closing the page saved.
    EXPECT_EQ(Saved().category, 5);
}

TEST_F(UnitPage, IndexesOutsideTheirRangesFallBackToTheDefaults)
{
    struct Row {
        int fileCategory, fileUnit;
        int category, unit;
    };
    const Row rows[] = {
        { 9, 1, 0, 0 },
        { -2, 1, 0, 0 },
        { 8, 7, 8, 0 }, // weight has units 0 to 6
        { 4, -1, 4, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.fileCategory << "/" << row.fileUnit);
        // The file is written by hand in the reader's int, int, string layout, so indexes that
        // WriteMetricUser would never produce can be stored.
        CMemBuffer file;
        file.write_int(row.fileCategory);
        file.write_int(row.fileUnit);
        file.write_string("3");
        folder.WriteFile("data/metricUser.dat", std::string(reinterpret_cast<const char*>(file.dataPtr()), file.currPosition()));
        CUnitDlg page;
        int category = -1, unit = -1;
        std::wstring shown;
        RunPage(page, [&] {
            category = page.Category().Index();
            unit = page.SelectedUnit();
            shown = page.AmountOf(unit);
            SoftKey(0);
        });
        // An out-of-range category resets both indexes. A valid category with a bad unit keeps the
        // category and resets only the unit. The amount "3" survives either way.
        EXPECT_EQ(category, row.category);
        EXPECT_EQ(unit, row.unit);
        EXPECT_EQ(shown, L"3");
    }
}

TEST_F(UnitPage, ATapOnTheSelectedUnitOpensTheKeypadAndItsEntryIsConverted)
{
    ASSERT_TRUE(WriteMetricUser(MetricUserPath(), MetricUser { 5, 0, "1" })); // °C
    CUnitDlg page;
    bool opened = false;
    std::string entry;
    Texts temperatures;
    RunPage(page, [&] {
        RECT list {};
        GetWindowRect(page.List().Handle(), &list);
        // x is 20 pixels into the list and y is half of the scaled 35-pixel row height, which
        // lands in the middle of the first row, the selected °C row.
        const int x = list.left + 20, y = list.top + ScaleY(35) / 2; // the first row, selected
        Device::StylusDown(x, y);
        // Lets the page handle the press before the release arrives.
        Device::RunUntilIdle();
        Device::StylusUp(x, y);
        // InNextPage runs its script in the page that opens next, the keypad, and sets opened once
        // that page has appeared.
        InNextPage([&] {
            Type(L"100");
            SoftKey(0); // Done
        }, &opened);
        Device::RunUntilIdle();
        entry = page.Calculator().Entry();
        temperatures = Amounts(page);
        SoftKey(0);
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(entry, "100");
    // After the keypad closes, its "100" becomes the page's entry and is converted into every
    // temperature unit.
    EXPECT_EQ(temperatures, (Texts { L"100", L"212", L"373.15" }));
}
