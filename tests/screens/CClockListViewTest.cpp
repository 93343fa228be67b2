/*
 * Tests the world clock list view, a child of the harness's window, over three places: Berlin, a
 * CET zone and Sydney. Texts invalidates the list and collects what Drawn records while it
 * repaints. The key tests post arrow keys to the view and run the message loop until it is idle.
 * They then check the shared place list in the app settings, the list control's own selection and
 * the notifications logged by the owner.
 */
#include "CClockListView.h"

#include "CAppSettings.h"

#include "ScreenFixture.h"

#include "platform/Display.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The world clock list as a child of the harness's window, over Berlin, CET and Sydney.
struct ClockListFixture : ScreenFixture<CClockListView> {
    void SetUp() override
    {
        PageHarness::SetUp();
        Open(Places(City(kGermany, 0), Zone(0), City(kAustralia, 2)));
    }
    std::vector<Device::DrawnText> Texts()
    {
        return Drawn([&] { InvalidateRect(view.List().Handle(), nullptr, FALSE); });
    }
};

using ClockList = ClockListFixture;

}

TEST_F(ClockList, RowsShowEveryPlaceWithItsOwnTime)
{
    const auto texts = Texts();
    EXPECT_TRUE(Has(texts, L"Berlin, Germany"));
    EXPECT_TRUE(Has(texts, L"Central European Time"));
    EXPECT_TRUE(Has(texts, L"Sydney, New South Wales"));
    // Each row shows a full date and time with the year, so exactly one string per place contains
    // it.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const auto& t) { return t.text.find(L"2026") != std::wstring::npos; }),
              3);
    SaveReview("clock-list.png");
}

TEST_F(ClockList, KeysWrapAndMoveThePlaceSelection)
{
    // Up from the first place wraps to the last, index 2. Down from there wraps back to 0.
    PostMessageW(view.Handle(), WM_KEYDOWN, VK_UP, 0);
    Device::RunUntilIdle();
    CPlaceList& places = CAppSettings::Instance().Places();
    EXPECT_EQ(places.GetSelected(), 2);
    EXPECT_EQ(view.List().Selected(), 2);
    PostMessageW(view.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    Device::RunUntilIdle();
    EXPECT_EQ(places.GetSelected(), 0);
    // Each move sends the owner one notification that carries the new index, in order.
    EXPECT_EQ(owner.log, (std::vector<std::string> { "user 4005 2", "user 4005 0" }));

    // Deleting the last place while it is selected clamps the list's selection.
    places.Select(2);
    // RemoveSelected changes only the place list. PlacesChanged rebuilds the control, leaving two
    // rows with the selection clamped from 2 to 1.
    places.RemoveSelected();
    view.PlacesChanged();
    EXPECT_EQ(view.List().Count(), 2);
    EXPECT_EQ(view.List().Selected(), 1);
}
