/*
 * Tests the icon bar inside a bare parent window, CParent, that counts the UM_VIEWSELECTED
 * notifications the bar sends when the selection changes. The test checks that the selection wraps
 * both ways and that invalid or repeated selections send nothing. It also checks that a stylus tap
 * selects the cell under it.
 */
#include "CIconBar.h"

#include "CAppSettings.h"
#include "ProgramMessages.h"

#include "support/TempFolder.h"

#include "platform/Display.h"

#include <gtest/gtest.h>

namespace {

class CParent final : public CWindow {
public:
    int switches { 0 };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counted and answered here, without passing on to the default handling.
        if (message == UM_VIEWSELECTED) {
            ++switches;
            return 0;
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }
};

}

TEST(IconBar, CellsWrapAndFollowTheStylus)
{
    TempFolder folder;
    {
        CWindow::RegisterWindowClass(L"TestBarParent");
        CParent parent;
        ASSERT_TRUE(parent.Create(L"TestBarParent", L"", WS_VISIBLE, RECT { 0, 0, 480, 640 }));
        CIconBar bar;
        ASSERT_TRUE(bar.Create(parent.Handle(), 52));
        ShowWindow(bar.Handle(), SW_SHOW);
        // A 480-wide parent gives cells 120 wide, so four cells, 0 to 3.
        EXPECT_EQ(bar.CellWidth(), 120);

        // Previous from 0 wraps to 3, and Next wraps back to 0: two switches. Select(4) and
        // Select(0) add none.
        bar.Previous();
        EXPECT_EQ(bar.Selected(), 3);
        bar.Next();
        EXPECT_EQ(bar.Selected(), 0);
        bar.Select(4);  // out of range
        bar.Select(0);  // already selected
        EXPECT_EQ(parent.switches, 2);

        // x 250 lies in 240 to 359, the third cell at 120 each.
        Device::Tap(250, 20); // the third cell
        Device::RunUntilIdle();
        EXPECT_EQ(bar.Selected(), 2);
        EXPECT_EQ(parent.switches, 3);
    }
    CAppSettings::DestroyInstance();
}
