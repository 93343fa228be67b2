#include "CStopwatchDlg.h"

#include "ResourceIds.h"

#include "Scale.h"

#include "support/PageHarness.h"

#include "platform/Display.h"
#include "platform/System.h"

#include <gtest/gtest.h>

namespace {

struct StopwatchPage : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        OpenShell();
    }
    // Moves the device clock on a frame at a time, as time passes for the page's timer.
    static void Pass(DWORD milliseconds)
    {
        for (DWORD left = milliseconds; left > 0;) {
            const DWORD step = std::min<DWORD>(left, 16);
            DeviceClock::Advance(step);
            Device::RunUntilIdle();
            left -= step;
        }
    }
    // The big time as the page draws it.
    std::wstring Shown(CStopwatchDlg& page)
    {
        const auto texts = Drawn([&] { InvalidateRect(page.Handle(), nullptr, FALSE); });
        for (const Device::DrawnText& t : texts)
            if (t.rect.bottom <= ScaleY(40) && t.text.find(L':') != std::wstring::npos)
                return t.text;
        return {};
    }
};

}

TEST_F(StopwatchPage, LongRunsShowHoursMinutesSecondsAndHundredths)
{
    CStopwatchDlg page;
    std::wstring atStart, oneHour, hundredHours;
    bool keptTime = false;
    RunPage(page, [&] {
        atStart = Shown(page);
        SoftKey(1); // Start
        // The device clock jumps at once: the next timer tick takes it all.
        DeviceClock::Advance(3'723'450);
        Device::RunUntilIdle();
        oneHour = Shown(page);
        DeviceClock::Advance(360'000'000 - 3'723'450);
        Device::RunUntilIdle();
        hundredHours = Shown(page);
        // The wall clock set back a day moves nothing: time comes from the tick count.
        DeviceClock::SetFixed(Date(2026, 6, 30, 12, 30));
        Pass(100);
        keptTime = page.Watch().Elapsed() >= 360'000'000u && page.Watch().Elapsed() < 360'000'200u;
        Back();
    });
    EXPECT_EQ(atStart, L"00:00:00:00");
    EXPECT_EQ(oneHour, L"01:02:03:45");
    EXPECT_EQ(hundredHours, L"100:00:00:00");
    EXPECT_TRUE(keptTime);
}

TEST_F(StopwatchPage, LapsStopResetAndTheSoftKeysThatFollow)
{
    CStopwatchDlg page;
    std::vector<UINT> menus;
    std::vector<Device::DrawnText> laps;
    std::size_t lapsAfterStop = 0;
    std::wstring afterReset;
    RunPage(page, [&] {
        menus.push_back(page.Menu());
        EXPECT_FALSE(IsWindowVisible(page.LapList().Handle())) << "the laps show from the first start";
        SoftKey(1); // Start
        menus.push_back(page.Menu());
        Pass(1'500);
        SoftKey(0); // Lap
        Pass(2'000);
        SoftKey(1); // Stop: a lap was taken, so the rest is one too
        menus.push_back(page.Menu());
        lapsAfterStop = page.Watch().Laps().size();
        laps = Drawn([&] { InvalidateRect(page.LapList().Handle(), nullptr, FALSE); });
        SaveReview("stopwatch-laps.png");
        SoftKey(0); // Reset
        afterReset = Shown(page);
        EXPECT_TRUE(IsWindowVisible(page.LapList().Handle())) << "the list stays once shown";
        Back();
    });
    EXPECT_EQ(menus, (std::vector<UINT> { IDR_STOPWATCH, IDR_STOPWATCH_RUN, IDR_STOPWATCH }));
    EXPECT_EQ(lapsAfterStop, 2u);
    EXPECT_EQ(afterReset, L"00:00:00:00");
    EXPECT_TRUE(page.Watch().Laps().empty());

    // "001" at the left, the total after it, the lap's own time at the right.
    const Device::DrawnText* number = Find(laps, L"001");
    const Device::DrawnText* second = Find(laps, L"002");
    ASSERT_TRUE(number && second);
    const auto inRow = [&](const Device::DrawnText& row, const wchar_t* text) -> const Device::DrawnText* {
        for (const Device::DrawnText& t : laps)
            if (t.text == text && t.rect.top == row.rect.top)
                return &t;
        return nullptr;
    };
    const Device::DrawnText* total = inRow(*second, L"00:00:03:50");
    const Device::DrawnText* own = inRow(*second, L"00:00:02:00");
    ASSERT_TRUE(total && own);
    EXPECT_EQ(number->rect.left, second->rect.left);
    EXPECT_GE(number->rect.left, ScaleX(8));
    EXPECT_LT(second->rect.right, total->rect.left);
    EXPECT_LT(total->rect.right, own->rect.left);
    EXPECT_LE(own->rect.right, GetSystemMetrics(SM_CXSCREEN) - ScaleX(8));
    EXPECT_GE(own->rect.right, GetSystemMetrics(SM_CXSCREEN) - ScaleX(8) - 1);
}

TEST_F(StopwatchPage, LosingTheFocusStopsItWithoutALap)
{
    CStopwatchDlg page;
    RunPage(page, [&] {
        SoftKey(1);
        Pass(500);
        SoftKey(0); // a lap, so a Stop would add one
        Pass(300);
        SendMessageW(page.Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
        EXPECT_FALSE(page.Watch().Running());
        EXPECT_EQ(page.Menu(), IDR_STOPWATCH);
        EXPECT_EQ(page.Watch().Laps().size(), 1u);
        const DWORD elapsed = page.Watch().Elapsed();
        Pass(1'000);
        EXPECT_EQ(page.Watch().Elapsed(), elapsed);
        // Start again: it counts on.
        SoftKey(1);
        Pass(200);
        EXPECT_GE(page.Watch().Elapsed(), elapsed + 100);
        Key(VK_RETURN); // the action key neither closes it nor acts
        EXPECT_TRUE(page.Watch().Running());
        Back();
    });
}
