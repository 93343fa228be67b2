// The progress page: its lines, bar and animation for each notification, how it ends, and
// a real job stopped when it is cancelled.

#include "CProgressDlg.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "CDataDownload.h"
#include "CWeatherService.h"
#include "DownloadMessages.h"

#include "online/OnlineFixture.h"

#include "platform/Clock.h"
#include "platform/Display.h"

#include <atomic>

namespace {

// One German city and one zone are written before OpenShell, so the shell starts with both and a
// test can select either.
struct ProgressPage : OnlineFixture {
    void SetUp() override
    {
        OnlineFixture::SetUp();
        WritePlaces(Places(City(kGermany, 0), Zone(0)));
        OpenShell();
    }
    // SendMessageW runs the page's window procedure before it returns, so the next expectation
    // already sees the notification's effect.
    static void Notify(CProgressDlg& page, UINT message, WPARAM wParam = 0)
    {
        SendMessageW(page.Handle(), message, wParam, 0);
    }
    // Joins the three lines with '|', so one comparison checks all of them and an empty line still
    // shows as a gap.
    static std::wstring Lines(const CProgressDlg& page)
    {
        return page.Line(0) + L"|" + page.Line(1) + L"|" + page.Line(2);
    }
};

TEST_F(ProgressPage, EachNotificationChangesTheLinesAndTheLastOneWins)
{
    CProgressDlg page; // no job: only what the test sends arrives
    const std::wstring label = L"TimezoneDB50_C.zip";
    // RunPage runs the page's loop with the lambda inside it and returns the code the page ended
    // with.
    const INT_PTR result = RunPage(page, [&] {
        EXPECT_EQ(Lines(page), LoadText(IDS_PLEASE_WAIT) + L"|" + LoadText(IDS_CONNECTING) + L"|");
        EXPECT_EQ(page.Frame(), -1);
        // Advancing the device clock 100 ms and draining messages lets the animation tick once, so
        // Frame moves from -1 to 0.
        DeviceClock::Advance(100);
        Device::RunUntilIdle();
        EXPECT_EQ(page.Frame(), 0); // the busy animation runs

        Notify(page, WM_DL_CONNECTED);
        EXPECT_EQ(page.Line(1), LoadText(IDS_CONNECTED));
        Notify(page, WM_DL_SIZE, 200);
        EXPECT_EQ(page.Line(0), LoadText(IDS_DOWNLOADING));
        Notify(page, WM_DL_NAME, WPARAM(label.c_str()));
        EXPECT_EQ(page.Line(2), label);
        Notify(page, WM_DL_PROGRESS, 100);
        // WM_DL_SIZE gave a length of 200, so 100 received is half the bar.
        EXPECT_EQ(page.Position(), page.BarWidth() / 2);
        SaveReview("progress-transfer.png");
        Notify(page, WM_DL_FILEDONE);
        EXPECT_EQ(page.Line(0), LoadText(IDS_DONE));
        EXPECT_EQ(page.Position(), page.BarWidth());

        // A file of unknown length leaves the bar empty however much arrives.
        Notify(page, WM_DL_SIZE, 0);
        Notify(page, WM_DL_PROGRESS, 5000);
        EXPECT_EQ(page.Position(), 0);

        // No connection, then the job's own failure: the page ends on the server error.
        Notify(page, WM_DL_NOCONNECTION);
        EXPECT_EQ(page.Line(0), LoadText(IDS_CONNECTION_FAILED));
        // The failure replaces the no-connection text, keeps the file name on the third line,
        // fills the bar and stops the animation.
        Notify(page, WM_DL_FAILED);
        EXPECT_EQ(Lines(page), LoadText(IDS_SERVER_ERROR) + L"|" + LoadText(IDS_TRY_LATER) + L"|" + label);
        EXPECT_EQ(page.Frame(), -1);
        EXPECT_EQ(page.Position(), page.BarWidth());
        DeviceClock::Advance(500);
        Device::RunUntilIdle();
        EXPECT_EQ(page.Frame(), -1); // the animation has stopped
        SaveReview("progress-failed.png");
        // Soft key 1 closes the page, which gives ID_CANCEL.
        SoftKey(1);
    });
    EXPECT_EQ(result, ID_CANCEL);
}

TEST_F(ProgressPage, CompleteEndsThePageWithDone)
{
    CProgressDlg page;
    // WM_DL_COMPLETE alone ends the page with ID_DONE and clears the second line.
    EXPECT_EQ(RunPage(page, [&] { Notify(page, WM_DL_COMPLETE); }), ID_DONE);
    EXPECT_EQ(page.Line(0), LoadText(IDS_COMPLETE));
    EXPECT_EQ(page.Line(1), L"");
}

TEST_F(ProgressPage, AWeatherFetchNamesItsDataAndNeedsACity)
{
    {
        CPlaceListLock lock(CAppSettings::Instance().Places());
        // Index 1 is the zone written in SetUp. The lock ends at the closing brace, before the
        // page reads the list.
        CAppSettings::Instance().Places().Select(1); // the zone
    }
    CProgressDlg page;
    page.SetKind(CProgressDlg::eWeatherFetch);
    const INT_PTR result = RunPage(page, [&] {
        EXPECT_FALSE(page.Weather()->IsRunning()); // a zone has no position to ask about
        // Whatever name arrives, a weather fetch shows its fixed data label instead.
        Notify(page, WM_DL_NAME, WPARAM(L"index.hml"));
        EXPECT_EQ(page.Line(2), LoadText(IDS_WEATHER_DATA));
        Back();
    });
    EXPECT_EQ(result, ID_CANCEL);
}

TEST_F(ProgressPage, CancelDuringATransferStopsTheJob)
{
    LoopbackServer server;
    std::atomic<bool> asked { false };
    // The handler records that a request arrived and then holds it in Hang, so the transfer stays
    // open until Release.
    server.Http().Get(".*", [&](const httplib::Request&, httplib::Response& response) {
        asked = true;
        server.Hang();
        response.set_content("", "application/octet-stream");
    });
    server.Start();
    SetServer(L"UpdateServer", server.Base());
    // Both update servers point at loopback, so a second attempt cannot leave the test machine.
    SetServer(L"UpdateServer2", server.Base());

    CProgressDlg page;
    page.SetKind(CProgressDlg::eDataUpdate);
    const INT_PTR result = RunPage(page, [&] {
        // Serves the job's messages until the request reaches the server, so Cancel is pressed in
        // the middle of a transfer.
        EXPECT_TRUE(PumpUntil([&] { return asked.load(); }));
        EXPECT_TRUE(page.Job()->IsRunning());
        SoftKey(1);
    });
    EXPECT_EQ(result, ID_CANCEL);
    // RunPage has already returned, so the cancel must have stopped the job by the time the page
    // closed.
    EXPECT_FALSE(page.Job()->IsRunning());
    server.Release();
}

}
