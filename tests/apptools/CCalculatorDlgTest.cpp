/*
 * Tests for the calculator keypad page that run it through the page harness. Each test runs the
 * page with a script of taps, typed characters, keys and soft keys. It then checks the text the
 * page drew, the key labels, the page's result and the state of the calculator behind it. Tests
 * that tap keys only the touch-screen edition has are skipped on the phone edition. Other tests
 * expect different results per edition.
 */
#include "CCalculatorDlg.h"

#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "DeviceFlags.h"

#include "support/PageHarness.h"

#include "platform/Clock.h"
#include "platform/Display.h"

#include <gtest/gtest.h>

namespace {

// The shell is opened after the harness is set up, so the page gets its soft-key bar.
struct KeypadPage : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        OpenShell();
    }
    // Taps the centre of the key's rectangle, turned from the page's client coordinates into
    // screen coordinates.
    void TapKey(const CCalculatorDlg& page, int key)
    {
        const RECT& rect = page.KeyRect(key);
        POINT centre { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 };
        ClientToScreen(page.Handle(), &centre);
        Tap(centre.x, centre.y);
    }
    // The display's text as drawn.
    std::wstring Shown(CCalculatorDlg& page)
    {
        const RECT display = page.DisplayRect();
        for (const Device::DrawnText& t : Drawn([&] { InvalidateRect(page.Handle(), nullptr, FALSE); })) {
            if (t.rect.top >= display.top && t.rect.bottom <= display.bottom + 1)
                return t.text;
        }
        return {};
    }
    // Every text drawn wholly below the display: the key labels.
    std::vector<std::wstring> Labels(CCalculatorDlg& page)
    {
        std::vector<std::wstring> labels;
        const RECT display = page.DisplayRect();
        for (const Device::DrawnText& t : Drawn([&] { InvalidateRect(page.Handle(), nullptr, FALSE); })) {
            if (t.rect.top > display.bottom)
                labels.push_back(t.text);
        }
        return labels;
    }
    static bool Holds(const std::vector<std::wstring>& labels, const wchar_t* label)
    {
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    }
};

}

// The expected texts trace each step. The page starts at 0, and 12+3 gives 15. Then 7 × 2 gives
// 14, Back drops a character to leave 1, and Delete clears to 0.
TEST_F(KeypadPage, KeysAndTapsChangeTheDisplayAndDoneReturnsIt)
{
    if (!IsPocketPC())
        GTEST_SKIP() << "the phone edition's keypad has no digit keys to tap";
    CCalculatorDlg page;
    std::vector<std::wstring> shown;
    const INT_PTR result = RunPage(page, [&] {
        shown.push_back(Shown(page));
        Type(L"12+3=");
        shown.push_back(Shown(page));
        TapKey(page, 0);  // 7
        TapKey(page, 8);  // ×
        TapKey(page, 11); // 2
        Key(VK_RETURN);   // =
        shown.push_back(Shown(page));
        Back();           // a backspace, not the end
        shown.push_back(Shown(page));
        Key(VK_DELETE);
        shown.push_back(Shown(page));
        SaveReview("calculator-keypad.png");
        SoftKey(0); // Done
    });
    EXPECT_EQ(result, ID_DONE);
    EXPECT_EQ(shown, (std::vector<std::wstring> { L"0", L"15", L"14", L"1", L"0" }));
    EXPECT_EQ(page.Calculator().Entry(), "0");
}

// After Shift, the up key stores 12.5 in memory and shift ends. Typing +3= gives 15.5. Shift with
// the right key then recalls the memory, so the entry ends as 12.5.
TEST_F(KeypadPage, ShiftSwapsFourKeysUntilTheNextKey)
{
    CCalculatorDlg page;
    std::vector<std::wstring> plain, shifted, after;
    RunPage(page, [&] {
        Type(L"12.5");
        plain = Labels(page);
        SoftKey(1); // Shift
        shifted = Labels(page);
        Key(VK_UP); // M+ with shift
        // The key shows pressed for 100 ms, then shift is off again.
        EXPECT_EQ(page.PressedKey(), 8);
        // Advancing the device clock by the press time and running until idle lets the release
        // happen.
        DeviceClock::Advance(100);
        Device::RunUntilIdle();
        EXPECT_EQ(page.PressedKey(), -1);
        EXPECT_FALSE(page.Shifted());
        after = Labels(page);
        Type(L"+3=");
        SoftKey(1);
        Key(VK_RIGHT); // MR
        SoftKey(0);
    });
    EXPECT_TRUE(Holds(plain, L"\u00D7") && !Holds(plain, L"M+")) << "×";
    for (const wchar_t* label : { L"M+", L"MR", L"MC", L"\u221A" })
        EXPECT_TRUE(Holds(shifted, label)) << "shift shows the memory keys";
    EXPECT_FALSE(Holds(shifted, L"\u00D7"));
    EXPECT_TRUE(Holds(after, L"\u00D7"));
    EXPECT_EQ(page.Calculator().Memory(), "12.5");
    EXPECT_EQ(page.Calculator().Entry(), "12.5");
}

// √9 shows 3, and shift is already off after that tap. Dividing by zero then shows the error text
// loaded from the resources.
TEST_F(KeypadPage, ShiftedTapsAndTheErrorText)
{
    if (!IsPocketPC())
        GTEST_SKIP() << "the phone edition's keypad has no root key to tap";
    CCalculatorDlg page;
    std::wstring rootOfNine, error;
    bool shiftAfterTap = true;
    RunPage(page, [&] {
        Type(L"9");
        SoftKey(1);
        TapKey(page, 14); // √
        shiftAfterTap = page.Shifted();
        rootOfNine = Shown(page);
        Type(L"/0=");
        error = Shown(page);
        SoftKey(0);
    });
    EXPECT_FALSE(shiftAfterTap);
    EXPECT_EQ(rootOfNine, L"3");
    EXPECT_EQ(error, LoadText(IDS_CALC_ERROR));
    EXPECT_FALSE(error.empty());
}

// A key with an empty rectangle is not shown, so the count differs between editions.
TEST_F(KeypadPage, ThePhoneEditionShowsTheOperatorCross)
{
    CCalculatorDlg page;
    int shown = 0;
    RunPage(page, [&] {
        for (int key = 0; key < kCalculatorKeys; ++key)
            shown += IsRectEmpty(&page.KeyRect(key)) ? 0 : 1;
        if (!IsPocketPC())
            SaveReview("calculator-keypad-phone.png");
        SoftKey(0);
    });
    EXPECT_EQ(shown, IsPocketPC() ? 20 : 8);
}

// The script given to InNextPage runs inside the page that OpenKeypadPage opens. The page computes
// 42 from its own fresh state. Only the entry comes back, while the memory keeps 20.00. The
// calculator then goes on from 42 to 43.
TEST_F(KeypadPage, AConverterTakesOverOnlyTheEntryText)
{
    CCalculator calculator("Error");
    calculator.LoadText("20.00");
    calculator.MemoryStore();
    bool opened = false;
    InNextPage([&] { Type(L"40+2="); SoftKey(0); }, &opened);
    OpenKeypadPage(owner.Handle(), calculator);
    EXPECT_TRUE(opened);
    EXPECT_EQ(calculator.Entry(), "42");
    EXPECT_EQ(calculator.Memory(), "20.00") << "the page's own memory stays with it";
    calculator.DispatchChar(L'+');
    calculator.DispatchChar(L'1');
    calculator.DispatchChar(L'=');
    EXPECT_EQ(calculator.Entry(), "43");
}

// The phone's "*" and "#" keys are the point and AC, as the hints in those keys show; on the
// touch-screen edition "*" multiplies.
TEST_F(KeypadPage, ThePhonesStarAndHashKeys)
{
    // On the touch edition "*" multiplies, so the entry after "2*5" is "5" and the unknown "#"
    // leaves it. On the phone, "*" is the point, giving "2.5", and "#" clears to "0".
    CCalculatorDlg page;
    std::string afterPoint;
    RunPage(page, [&] {
        Type(L"2*5");
        afterPoint = page.Calculator().Entry();
        Type(L"#");
        SoftKey(0);
    });
    EXPECT_EQ(afterPoint, IsPocketPC() ? "5" : "2.5");
    EXPECT_EQ(page.Calculator().Entry(), IsPocketPC() ? "5" : "0");
}
