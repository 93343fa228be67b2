/*
 * Tests CTouchList's wrapping selection, tap reporting and animated scrolling, with the device
 * clock fixed so a frame only happens when the test moves the clock on. The recording drawer notes
 * the list's offset each time the first visible row is really painted. Animate repaints and
 * advances the clock until the list rests, so each test compares the sequence of offsets that were
 * painted.
 */
#include "CTouchList.h"

#include "CAppSettings.h"
#include "ProgramMessages.h"

#include "support/TempFolder.h"
#include "support/TimeValues.h"

#include "platform/Display.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rows of 20 pixels; records the list's offset at the start of every paint.
class CRecordingDrawer final : public IRowDrawer {
public:
    explicit CRecordingDrawer(const CTouchList& list) : m_list(list) {}
    int DrawRow(HDC, const RECT&, int index, bool, bool measureOnly) override
    {
        const int offset = m_list.Offset();
        // The offset is zero or negative once scrolled down, so -offset / 20 is the first row in
        // view; a positive offset, pulled past the top, leaves row 0 first. E.g. offset -260 gives
        // row 13.
        const int firstVisible = offset <= 0 ? -offset / 20 : 0;
        // Measuring passes are skipped, so each paint records one offset.
        if (!measureOnly && index == firstVisible)
            offsets.push_back(offset);
        return 20;
    }
    void SelectionChanged(int) override {}
    std::vector<int> offsets;

private:
    const CTouchList& m_list;
};

// The list's parent: keeps the selections the list reports.
class CParent final : public CWindow {
public:
    std::vector<int> reported;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == UM_SELECTIONCHANGED) {
            reported.push_back(int(wParam));
            return 0;
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }
};

struct ListFixture : ::testing::Test {
    void SetUp() override
    {
        DeviceClock::SetFixed(Date(2026, 12, 13, 10, 0));
        CWindow::RegisterWindowClass(L"TestListParent");
        ASSERT_TRUE(parent.Create(L"TestListParent", L"", WS_VISIBLE, RECT { 0, 0, 200, 300 }));
        ASSERT_TRUE(list.Create(parent.Handle(), RECT { 0, 0, 200, 100 }));
        list.SetDrawer(&drawer);
        list.SetRowHeight(20);
        Device::RunUntilIdle();
    }
    void TearDown() override
    {
        list.Destroy();
        parent.Destroy();
        CAppSettings::DestroyInstance();
        DeviceClock::UseRealClock();
    }
    // Paints frame after frame, the device clock moving on by a frame each time, until the
    // list rests; the offsets it painted at.
    std::vector<int> Animate()
    {
        drawer.offsets.clear();
        RECT update {};
        for (int frame = 0; frame < 100; ++frame) {
            // A pending paint is served first so every frame is recorded before the clock moves;
            // the clock advances 16 ms only when nothing is invalid and the list still moves, and
            // the loop ends at rest or after 100 passes.
            if (GetUpdateRect(list.Handle(), &update, FALSE)) {
                UpdateWindow(list.Handle());
            } else if (list.Velocity() != 0) {
                DeviceClock::Advance(16);
                Device::RunUntilIdle();
            } else {
                break;
            }
        }
        return drawer.offsets;
    }

    TempFolder folder;
    CParent parent;
    CTouchList list;
    CRecordingDrawer drawer { list };
};

using TouchList = ListFixture;

}

TEST_F(TouchList, SelectionWraps)
{
    list.SetCount(5);
    list.Up();
    EXPECT_EQ(list.Selected(), 4);
    list.Down();
    EXPECT_EQ(list.Selected(), 0);
    // Selecting row 9 of 5 leaves the selection at 0.
    list.Select(9);
    EXPECT_EQ(list.Selected(), 0);
}

TEST_F(TouchList, PulledPastTheTopSpringsBackByHalves)
{
    list.SetCount(10);
    Animate();
    list.ScrollBy(40);
    EXPECT_EQ(Animate(), (std::vector<int> { 40 })); // held: no animation
    // Released, the offset steps back from 40 toward 0 over successive frames, each step about
    // half of what remains, and the velocity ends at zero.
    list.EndScroll();
    EXPECT_EQ(Animate(), (std::vector<int> { 40, 20, 10, 5, 3, 2, 1, 0 }));
    EXPECT_EQ(list.Velocity(), 0);
}

TEST_F(TouchList, NewSelectionScrollsIntoViewByHalves)
{
    list.SetCount(50);
    Animate();
    list.Select(30); // rows 600..620, the view 100 high
    const std::vector<int> offsets = Animate();
    ASSERT_GE(offsets.size(), 3u);
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], -260); // half of the 520 the row lies below
    // The second step covers half of the remaining 260, moving 130 further to -390.
    EXPECT_EQ(offsets[2], -390);
    EXPECT_EQ(list.Offset(), -520); // row 30 ends at the bottom
}

TEST_F(TouchList, TapSelectsAndReports)
{
    list.SetCount(5);
    Animate();
    Device::Tap(50, 45); // row 2
    Device::RunUntilIdle();
    EXPECT_EQ(list.Selected(), 2);
    EXPECT_EQ(parent.reported, (std::vector<int> { 2 }));

    list.SetCount(0);
    Device::Tap(50, 45); // no rows: the unchanged selection is reported
    Device::RunUntilIdle();
    EXPECT_EQ(parent.reported, (std::vector<int> { 2, 0 }));
}

TEST_F(TouchList, ATouchStopsAMovingListWithoutSelecting)
{
    list.SetCount(50);
    Animate();
    // A quick flick upwards: the rows keep moving after the release.
    Device::StylusDown(50, 90);
    Device::RunUntilIdle();
    Device::StylusMove(50, 60);
    Device::RunUntilIdle();
    Device::StylusMove(50, 40);
    Device::RunUntilIdle();
    Device::StylusUp(50, 40);
    // Only the release is dispatched, followed by a single paint, so the list is checked while
    // still moving rather than after the queue has drained.
    ASSERT_TRUE(UpdateWindow(list.Handle()));
    // Handle the release, then one frame.
    MSG msg {};
    while (PeekMessageW(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE))
        DispatchMessageW(&msg);
    UpdateWindow(list.Handle());
    EXPECT_NE(list.Velocity(), 0);

    const int selected = list.Selected();
    Device::StylusDown(50, 50);
    Device::RunUntilIdle();
    // The new touch zeroes the velocity at once, and releasing it in place neither changes the
    // selection nor sends UM_SELECTIONCHANGED to the parent.
    EXPECT_EQ(list.Velocity(), 0);
    Device::StylusUp(50, 50);
    Device::RunUntilIdle();
    EXPECT_EQ(list.Selected(), selected);
    EXPECT_TRUE(parent.reported.empty());
}

TEST_F(TouchList, OneStepPerFrameAndATouchStopsAScrollIntoView)
{
    list.SetCount(50);
    Animate();
    list.ScrollBy(40);
    list.EndScroll();
    drawer.offsets.clear();
    Device::RunUntilIdle(); // the clock stands still: one frame only
    EXPECT_EQ(drawer.offsets, (std::vector<int> { 40 }));
    DeviceClock::Advance(15);
    Device::RunUntilIdle();
    // A 15 ms advance is short of one frame, so nothing new is painted; the sixteenth millisecond
    // allows the step to 20.
    EXPECT_EQ(drawer.offsets, (std::vector<int> { 40 }));
    DeviceClock::Advance(1);
    Device::RunUntilIdle();
    EXPECT_EQ(drawer.offsets, (std::vector<int> { 40, 20 }));
    Animate();

    list.Select(30);
    Device::RunUntilIdle(); // the first step of the scroll into view
    const int moved = list.Offset();
    EXPECT_LT(moved, 0);
    Device::StylusDown(50, 50);
    Device::RunUntilIdle();
    for (int frame = 0; frame < 10; ++frame) {
        DeviceClock::Advance(16);
        Device::RunUntilIdle();
    }
    // While the stylus is down, ten 16 ms frames leave the scroll into view where its first step
    // left it.
    EXPECT_EQ(list.Offset(), moved);
    Device::StylusUp(50, 50);
    Device::RunUntilIdle();
}
