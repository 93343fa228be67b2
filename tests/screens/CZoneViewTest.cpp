/*
 * Tests the time-zone screen over three places: a city with summer time, a time zone, and a city
 * without summer time. ScreenFixture opens the view over these places and clears the owner's log,
 * so later log checks see only the test's own actions. Rows flattens the view's fact rows into
 * label/value pairs. TapArrow taps the middle of an arrow's area. The tests step through the
 * places, watch the clock face redraw after the test clock moves, and check that the layout fits
 * the client area.
 */
#include "CZoneView.h"

#include "CAppSettings.h"

#include "ImageIds.h"
#include "Scale.h"

#include "ScreenFixture.h"

#include "platform/Display.h"
#include "platform/Screen.h"
#include "platform/System.h"

#include <gtest/gtest.h>

namespace {

// The time-zone screen over Berlin (summer time in July), CET and Brisbane (no summer time).
struct ZoneViewFixture : ScreenFixture<CZoneView> {
    void SetUp() override
    {
        PageHarness::SetUp();
        // Order matters: place 0 is Berlin, 1 the CET zone, 2 Brisbane, and the arrows and keys
        // move through them in this order.
        Open(Places(City(kGermany, 0), Zone(0), City(kAustralia, 0)));
    }
    std::vector<std::pair<std::wstring, std::wstring>> Rows() const
    {
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        for (const FactRow& row : view.Rows())
            rows.emplace_back(row.label, row.value);
        return rows;
    }
    void TapArrow(int arrow)
    {
        const RECT area = view.ArrowArea(arrow);
        POINT centre { (area.left + area.right) / 2, (area.top + area.bottom) / 2 };
        // ArrowArea is in client coordinates, while Tap takes screen coordinates.
        ClientToScreen(view.Handle(), &centre);
        Tap(centre.x, centre.y);
    }
};

using ZoneView = ZoneViewFixture;
using Row = std::pair<std::wstring, std::wstring>;

}

TEST_F(ZoneView, RowsOfACityAZoneAndACityWithoutSummerTime)
{
    // A city gives 12 rows; a zone gives only the four checked after the tap.
    ASSERT_EQ(view.Rows().size(), 12u);
    EXPECT_EQ(Rows()[0], Row(L"", L"Berlin"));
    EXPECT_EQ(Rows()[1], Row(L"Часовой пояс (вкл. летн. вр.)", L"+02"));
    EXPECT_NE(Rows()[10].second, L"Не доступно");
    SaveReview("zone-screen-berlin.png");

    TapArrow(1); // the next place: CET
    // The log was cleared when the view opened, so the only entry is the one the arrow tap sent.
    EXPECT_EQ(owner.log, (std::vector<std::string> { "user 4005 1" }));
    EXPECT_EQ(Rows(), (std::vector<Row> { { L"", L"Central European Time" }, { L"Аббревиатура", L"CET" },
                                          { L"Регион", L"Europe" }, { L"GMT смещение", L"+01" } }));
    EXPECT_EQ(view.List().Count(), 4);

    // Down moves from the zone at index 1 to Brisbane at index 2.
    PostMessageW(view.Handle(), WM_KEYDOWN, VK_DOWN, 0); // Brisbane
    Device::RunUntilIdle();
    EXPECT_EQ(Rows()[0], Row(L"", L"Brisbane, Queensland"));
    EXPECT_EQ(Rows()[1], Row(L"Часовой пояс", L"+10"));
    // Rows 10 and 11 hold the summer-time values, "Не доступно" for a place without summer time,
    // while Berlin has a value there.
    EXPECT_EQ(Rows()[10].second, L"Не доступно");
    EXPECT_EQ(Rows()[11].second, L"Не доступно");

    // Two left taps go back from index 2 to 0.
    TapArrow(0);
    TapArrow(0);
    EXPECT_EQ(CAppSettings::Instance().Places().GetSelected(), 0);
}

TEST_F(ZoneView, TheSecondHandMovesEverySecond)
{
    const RECT face = view.FaceRect();
    // Copies the face rectangle row by row from the screen, at 4 bytes per pixel, after moving its
    // top-left corner into screen coordinates.
    const auto faceBytes = [&] {
        const Device::ScreenPixels screen = Device::Screen();
        POINT at { face.left, face.top };
        ClientToScreen(view.Handle(), &at);
        std::vector<BYTE> bytes;
        for (int y = at.y; y < at.y + (face.bottom - face.top); ++y)
            bytes.insert(bytes.end(), screen.pixels + y * screen.pitch + at.x * 4,
                         screen.pixels + y * screen.pitch + (at.x + face.right - face.left) * 4);
        return bytes;
    };
    const auto before = faceBytes();
    // Moves the test clock by 1000 (the test's "every second"); the face bytes must then differ.
    DeviceClock::Advance(1000);
    Device::RunUntilIdle();
    EXPECT_NE(faceBytes(), before);
}

// Run also on the landscape and square profiles (their own CTest entries).
TEST_F(ZoneView, EverythingStaysOnTheScreen)
{
    RECT client {};
    GetClientRect(view.Handle(), &client);
    RECT list {};
    GetWindowRect(view.List().Handle(), &list);
    POINT origin { 0, 0 };
    ClientToScreen(view.Handle(), &origin);
    // The list rect comes back in screen coordinates; subtracting the client origin makes it
    // comparable with GetClientRect.
    OffsetRect(&list, -origin.x, -origin.y);
    EXPECT_GE(list.top, 0);
    EXPECT_LE(list.bottom, client.bottom);
    EXPECT_GE(list.bottom - list.top, ScaleY(22)); // room for a row at least
    for (int arrow : { 0, 1 }) {
        const RECT area = view.ArrowArea(arrow);
        EXPECT_GE(area.left, 0);
        EXPECT_GE(area.top, 0);
        EXPECT_LE(area.right, client.right);
        EXPECT_LE(area.bottom, client.bottom);
    }
    // The screen size goes into the file name, so each profile's run keeps its own image.
    SaveReview("zone-screen-" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
               std::to_string(GetSystemMetrics(SM_CYSCREEN)) + ".png");
}
