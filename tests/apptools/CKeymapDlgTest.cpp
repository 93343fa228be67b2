/*
 * Drives the key map page over a Keymap array. Typing a character stores it in the selected slot
 * and moves the selection on; arrows and taps move the selection within bounds; soft keys finish
 * or clear.
 */
#include "CKeymapDlg.h"

#include "ResourceIds.h"

#include "support/PageHarness.h"

#include "platform/Display.h"

#include <gtest/gtest.h>

namespace {

using KeymapPage = PageHarness;

}

TEST_F(KeymapPage, KeysMoveBetweenSlotsAndTheSelectionFollows)
{
    OpenShell();
    Keymap map {};
    map[17] = L'z';
    CKeymapDlg page(map);
    std::vector<int> selected;
    std::vector<Device::DrawnText> texts;
    const INT_PTR result = RunPage(page, [&] {
        Type(L"a");           // slot 0, then 1 selected
        Type(L"b");           // slot 1
        Key(VK_DOWN);         // 2 → 8
        Type(L"a");           // taken from slot 0
        selected.push_back(page.Selected());
        Key(VK_UP);
        Key(VK_UP);           // in the top row already
        selected.push_back(page.Selected());
        Key(VK_LEFT);
        Key(VK_LEFT);
        Key(VK_LEFT);
        Key(VK_LEFT);         // not below 0
        selected.push_back(page.Selected());
        const RECT cell = page.CellRect(17);
        POINT centre { (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 };
        ClientToScreen(page.Handle(), &centre);
        Tap(centre.x, centre.y);
        Key(VK_RIGHT);        // not past 17
        selected.push_back(page.Selected());
        Type(L"\b");          // 17, wrapping to 0
        selected.push_back(page.Selected());
        texts = Drawn([&] { InvalidateRect(page.Handle(), nullptr, FALSE); });
        Back();               // swallowed
        SaveReview("calculator-keymap.png");
        SoftKey(0);
    });
    EXPECT_EQ(result, ID_DONE);
    Keymap expected {};
    expected[1] = L'b';
    expected[8] = L'a';
    // The backspace typed into slot 17 is stored as its code 8, replacing 'z'.
    expected[17] = 8;
    EXPECT_EQ(map, expected);
    // Slot rows are six wide: Down takes 2 to 8 and Up takes 9 to 3. Typing a character that is
    // already in another slot clears it there, so 'a' leaves slot 0 for slot 8.
    EXPECT_EQ(selected, (std::vector<int> { 9, 3, 0, 17, 0 }));
    EXPECT_TRUE(Find(texts, L"Bk")) << "a backspace shows by its name";
    EXPECT_TRUE(Find(texts, L"\u00AB") && Find(texts, L"\u2219")) << "the slots' labels";
}

TEST_F(KeymapPage, ClearFreesEverySlotAndCancelStays)
{
    OpenShell();
    Keymap map {};
    map.fill(L'x');
    CKeymapDlg page(map);
    RunPage(page, [&] {
        // ID_CANCEL is posted and the queue drained, yet the page must still be open. Only then
        // are Clear and Done pressed, and Clear leaves every slot zero.
        PostMessageW(page.Handle(), WM_COMMAND, ID_CANCEL, 0);
        Device::RunUntilIdle();
        EXPECT_TRUE(IsWindow(page.Handle()));
        SoftKey(1); // Clear
        SoftKey(0);
    });
    EXPECT_EQ(map, Keymap {});
}
