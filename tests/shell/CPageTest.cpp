/*
 * Tests CPage, the modal page base, through a subclass that records every command it receives and
 * ends on ID_NO, inside PageHarness with the shell opened in SetUp. Each test drives the page from
 * the callback passed to RunPage while the page is modal. It then checks the value RunPage
 * returns, the texts drawn, or what reached the owner window.
 */
#include "CPage.h"

#include "CPopupMenu.h"
#include "ResourceIds.h"

#include "Scale.h"

#include "support/PageHarness.h"

#include "platform/Display.h"
#include "platform/System.h"

#include <gtest/gtest.h>

namespace {

// A page with a title, Yes and No: Yes is only heard, No ends it.
class CTestPage final : public CPage {
public:
    CTestPage() : CPage(IDR_YES_NO, IDS_SETTINGS) {}
    using CPage::SetBackCommand;
    using CPage::TrackPopup;

    std::vector<WORD> heard;

private:
    void OnCommand(WORD command) override
    {
        heard.push_back(command);
        // ID_NO ends the page with ID_NO as its result, ID_YES is kept from the base class, and
        // any other command goes to CPage::OnCommand.
        if (command == ID_NO)
            End(ID_NO);
        else if (command != ID_YES)
            CPage::OnCommand(command);
    }
};

struct PageFixture : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        OpenShell();
    }
};

using Page = PageFixture;

}

TEST_F(Page, TitleSoftKeysAndTheClosingCommand)
{
    CTestPage page;
    std::vector<Device::DrawnText> texts;
    const INT_PTR result = RunPage(page, [&] {
        texts = Drawn([&] { InvalidateRect(page.Handle(), nullptr, FALSE); });
        // Soft key 0 sends ID_YES, which the page only records, so the page stays open for soft
        // key 1 to send ID_NO and end it.
        SoftKey(0);
        SoftKey(1);
    });
    EXPECT_EQ(result, ID_NO);
    EXPECT_EQ(page.heard, (std::vector<WORD> { ID_YES, ID_NO }));
    const Device::DrawnText* title = Find(texts, L"Установки");
    ASSERT_NE(title, nullptr);
    const int centre = (title->rect.left + title->rect.right) / 2;
    EXPECT_NEAR(centre, GetSystemMetrics(SM_CXSCREEN) / 2, 2);
    EXPECT_LT(title->rect.bottom, ScaleY(28));
}

TEST_F(Page, BackEndsWithThePagesBackCommand)
{
    CTestPage page;
    page.SetBackCommand(ID_DONE);
    EXPECT_EQ(RunPage(page, [&] { Back(); }), ID_DONE);
    CTestPage cancelled;
    EXPECT_EQ(RunPage(cancelled, [&] { Back(); }), ID_CANCEL);
}

TEST_F(Page, TheOwnersPendingKeysAreDroppedWhenItCloses)
{
    CTestPage page;
    RunPage(page, [&] {
        // The key that closed the page, still queued for the owner.
        PostMessageW(owner.Handle(), WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(owner.Handle(), WM_KEYUP, VK_RETURN, 0);
        page.End(ID_DONE);
    });
    Device::RunUntilIdle();
    // An empty log means the keydown and keyup posted to the owner before End were dropped rather
    // than delivered once the owner ran again.
    EXPECT_TRUE(owner.log.empty());
}

TEST_F(Page, APopupMenuOverThePage)
{
    CTestPage page;
    WORD chosen = 0;
    RunPage(page, [&] {
        CPopupMenu menu;
        menu.Add(ID_ADD_CITY, IDS_ADD_CITY);
        menu.Add(ID_EXIT, IDS_EXIT, false); // greyed: skipped
        menu.Add(ID_DELETE, IDS_DELETE);
        // These steps run inside the popup's own message loop, because TrackPopup blocks until a
        // choice is made; the greyed ID_EXIT is passed over, so one Down reaches ID_DELETE.
        owner.Later([] { Device::PressKey(VK_DOWN); Device::PressKey(VK_RETURN); });
        chosen = page.TrackPopup(menu);
        SoftKey(1);
    });
    EXPECT_EQ(chosen, ID_DELETE);
}
