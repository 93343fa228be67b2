/*
 * Drives the emulated shell through the fixture's frame and menu pack and checks what the device
 * reports back: the sizes of the task bar, work area, menu bar and input panel, the title and
 * clock drawn on the task bar, soft-key commands from keys and taps, Back overrides, the
 * input-panel button and the wait cursor. Each input goes through Device and is followed by
 * RunUntilIdle, so every check sees the state after all resulting messages are handled. The
 * frame's log collects everything that reaches the frame, so it is cleared before each expectation
 * about it.
 */
#include "ShellFixture.h"

#include "platform/Clock.h"
#include "platform/InputPanel.h"
#include "platform/Screen.h"
#include "platform/System.h"
#include "platform/Text.h"

#include "support/TimeValues.h"

#include <algorithm>

using shelltest::ShellFixture;

namespace {

using Shell = ShellFixture;

// True when any text recorded since the last clear equals `text` exactly; recording has to be
// switched on with Device::RecordTexts first.
bool Drawn(const std::wstring& text)
{
    const auto texts = Device::RecordedTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const Device::DrawnText& t) { return t.text == text; });
}

// If GetWindowRect fails, the zero-initialised rectangle is returned.
RECT WindowRect(HWND window)
{
    RECT r {};
    GetWindowRect(window, &r);
    return r;
}

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}

TEST_F(Shell, LayoutOfTaskBarWorkAreaMenuBarAndPanel)
{
    // pocketpc-vga: 480 × 640 at 192 dpi, so every 96-dpi size doubles.
    const Device::ShellMetrics sizes = Device::ShellSizes();
    // The 52-pixel task bar and menu bar frame the work area: it runs from y 52 to the screen's
    // bottom at 640, and a bar sits in its last 52 rows, 588 to 640.
    EXPECT_EQ(sizes.taskBar, 52);
    EXPECT_EQ(sizes.menuBar, 52);
    EXPECT_EQ(sizes.inputPanel, 160);
    RECT work {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_TRUE(Same(work, RECT { 0, 52, 480, 640 }));
    EXPECT_TRUE(Same(WindowRect(Device::TaskBarWindow()), RECT { 0, 0, 480, 52 }));
    HWND bar = MenuBar(frame.Handle(), 102);
    EXPECT_TRUE(Same(WindowRect(bar), RECT { 0, 588, 480, 640 }));
    // The bar's menu holds its keys.
    HMENU keys = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETMENU, 0, 0));
    // EnableMenuItem returns the item's previous state, MF_ENABLED for a key the menu holds, and
    // 0xFFFFFFFF when the item is absent: 2002 belongs to menu 109, not 102.
    EXPECT_EQ(EnableMenuItem(keys, 40002, MF_ENABLED), DWORD(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(keys, 2002, MF_ENABLED), 0xFFFFFFFFu);
    SIPINFO info {};
    ASSERT_TRUE(SipGetInfo(&info));
    // The 160-pixel panel sits directly above the menu bar: 588 − 160 = 428.
    EXPECT_TRUE(Same(info.rcSipRect, RECT { 0, 428, 480, 588 }));

    // Full-screen pages: the work area less the menu bar, or all of it.
    CWindow page;
    ASSERT_TRUE(page.Create(L"TestShellFrame", L"", WS_VISIBLE, RECT { 0, 0, 10, 10 }));
    // Both flags are applied to the same page in turn; the first leaves the bottom 52 rows to the
    // bar, the second keeps the whole work area. The flag is streamed so a failure names its case.
    for (const auto& [flags, expected] : { std::pair { SHIDIF_SIZEDLGFULLSCREEN, RECT { 0, 52, 480, 588 } },
                                           std::pair { SHIDIF_FULLSCREENNOMENUBAR, RECT { 0, 52, 480, 640 } } }) {
        SHINITDLGINFO init { SHIDIM_FLAGS, page.Handle(), flags };
        ASSERT_TRUE(SHInitDialog(&init));
        EXPECT_TRUE(Same(WindowRect(page.Handle()), expected)) << flags;
    }
    EXPECT_TRUE(SHFullScreen(page.Handle(), SHFS_HIDETASKBAR));
    EXPECT_FALSE(IsWindowVisible(Device::TaskBarWindow()));
    EXPECT_TRUE(SHFullScreen(page.Handle(), SHFS_SHOWTASKBAR));
    EXPECT_TRUE(IsWindowVisible(Device::TaskBarWindow()));
}

TEST_F(Shell, TaskBarShowsTheActiveTitleAndTheMinute)
{
    // With the clock fixed at 10:09:30 and a bias of 180 minutes, the task bar shows 13:09 local
    // time.
    DeviceClock::SetFixed(Date(2026, 12, 13, 10, 9, 30));
    DeviceClock::SetLocalBias(180);
    Device::RecordTexts(true);
    Device::ClearRecordedTexts();
    InvalidateRect(Device::TaskBarWindow(), nullptr, FALSE);
    Device::RunUntilIdle();
    EXPECT_TRUE(Drawn(L"Horavista"));
    EXPECT_TRUE(Drawn(L"13:09"));

    Device::ClearRecordedTexts();
    // Thirty seconds take the clock to 10:10:00, 13:10 local; the task bar redraws for the new
    // minute without being invalidated.
    DeviceClock::Advance(30'000);
    Device::RunUntilIdle();
    EXPECT_TRUE(Drawn(L"13:10"));

    CWindow other;
    ASSERT_TRUE(other.Create(L"TestShellFrame", L"Другая", WS_VISIBLE, Device::WorkArea()));
    Device::ClearRecordedTexts();
    SetForegroundWindow(other.Handle());
    Device::RunUntilIdle();
    EXPECT_TRUE(Drawn(L"Другая"));
    // Recording and the clock are device-wide, so they are put back for the tests that follow.
    Device::RecordTexts(false);
    DeviceClock::ClearLocalBias();
    DeviceClock::UseRealClock();
}

TEST_F(Shell, SoftKeysSendTheirCommandsToTheOwner)
{
    HWND bar = MenuBar(frame.Handle(), 102);
    ASSERT_NE(bar, nullptr);
    // Each case runs one input and lists the commands the frame should log: F1 and the left half
    // of the bar give the left key's 40008, F2 and the right half the right key's 40002.
    const std::vector<std::pair<std::function<void()>, std::vector<std::string>>> cases = {
        { [&] { Press(VK_F1); }, { "command 40008" } },
        { [&] { Press(VK_F2); }, { "command 40002" } },
        { [&] { Tap(60, 610); }, { "command 40008" } },
        { [&] { Tap(420, 610); }, { "command 40002" } },
        // Sliding off a key before lifting the stylus chooses nothing.
        { [&] { Device::Drag(60, 610, 420, 610, 2); Device::RunUntilIdle(); }, {} },
        { [&] { Tap(60, 500); }, {} }, // above the bar: the frame's own
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        frame.log.clear();
        cases[i].first();
        EXPECT_EQ(frame.log, cases[i].second) << "case " << i;
    }

    // A hidden or disabled key does nothing; the state is set as on a tool bar.
    TBBUTTONINFO hide { sizeof(TBBUTTONINFO), TBIF_BYINDEX | TBIF_STATE, 0, 0, TBSTATE_HIDDEN, 0, 0, 0, nullptr, 0 };
    // With TBIF_BYINDEX the id field, 0 here, is a button index, so the left key is hidden; the
    // right key is then disabled by its command id.
    EXPECT_TRUE(SendMessageW(bar, TB_SETBUTTONINFO, 0, reinterpret_cast<LPARAM>(&hide)));
    EXPECT_TRUE(SendMessageW(bar, TB_ENABLEBUTTON, 40002, FALSE));
    frame.log.clear();
    Press(VK_F1);
    Press(VK_F2);
    Tap(60, 610);
    // Neither key reaches the owner, whether pressed or, for the hidden left half, tapped.
    EXPECT_TRUE(frame.log.empty());
    TBBUTTONINFO show { sizeof(TBBUTTONINFO), TBIF_BYINDEX | TBIF_STATE, 0, 0, TBSTATE_ENABLED, 0, 0, 0, nullptr, 0 };
    EXPECT_TRUE(SendMessageW(bar, TB_SETBUTTONINFO, 0, reinterpret_cast<LPARAM>(&show)));
    EXPECT_TRUE(SendMessageW(bar, TB_ENABLEBUTTON, 40002, TRUE));
    // Once index 0 is TBSTATE_ENABLED again and 40002 is re-enabled, both keys log their commands
    // in press order.
    Press(VK_F1);
    Press(VK_F2);
    EXPECT_EQ(frame.log, (std::vector<std::string> { "command 40008", "command 40002" }));
}

TEST_F(Shell, TheTopmostBarTakesTheKeysAndAMissingMenuMakesNoBar)
{
    ASSERT_NE(MenuBar(frame.Handle(), 102), nullptr);
    // Menu 999 is not in the test pack, so SHCreateMenuBar fails and MenuBar returns null.
    EXPECT_EQ(MenuBar(frame.Handle(), 999), nullptr);
    CRecorder page;
    ASSERT_TRUE(page.Create(L"TestShellFrame", L"", WS_VISIBLE, RECT { 0, 52, 480, 588 }));
    HWND pageBar = MenuBar(page.Handle(), 109);
    ASSERT_NE(pageBar, nullptr);
    Press(VK_F1); // the page's bar has no left key
    Press(VK_F2);
    // The page's newer bar takes both soft keys: its right key 2002 goes to the page and nothing
    // reaches the frame.
    EXPECT_EQ(page.log, (std::vector<std::string> { "command 2002" }));
    EXPECT_TRUE(frame.log.empty());

    // When the page closes, its bar goes with it and the frame's bar is back.
    page.Destroy();
    Press(VK_F2);
    EXPECT_EQ(frame.log, (std::vector<std::string> { "command 40002" }));
    // The page's bar window was destroyed along with its owner.
    EXPECT_FALSE(IsWindow(pageBar));
}

TEST_F(Shell, BackReachesTheOwnerAsHotKeysOnlyWhenOverridden)
{
    HWND bar = MenuBar(frame.Handle(), 102);
    // Without an override, Back reaches the frame as ordinary keyboard messages for code 27.
    Press(VK_ESCAPE);
    EXPECT_EQ(frame.log, (std::vector<std::string> { "keydown 27", "char 27", "keyup 27" }));

    frame.log.clear();
    // SHMBOF_NODEFAULT and SHMBOF_NOTIFY in both the mask and the value word replace the default
    // handling with hot-key messages for the press and the release.
    ASSERT_TRUE(SendMessageW(bar, SHCMBM_OVERRIDEKEY, VK_TBACK,
                             MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY)));
    Press(VK_ESCAPE);
    EXPECT_EQ(frame.log, (std::vector<std::string> { "hotkey down 27", "hotkey up 27" }));

    // Back pressed to close a popup menu: its release is no Back of the bar.
    frame.log.clear();
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 7, L"Seven");
    // Later runs the key-down from inside the popup menu's own message loop; that closes the menu
    // with no choice, so TrackPopupMenuEx with TPM_RETURNCMD returns 0.
    frame.Later([] { Device::KeyDown(VK_ESCAPE); });
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 100, frame.Handle(), nullptr), 0);
    DestroyMenu(menu);
    // The matching key-up arrives after the menu has gone and must not reach the frame as a
    // hot-key release.
    Device::KeyUp(VK_ESCAPE);
    Device::RunUntilIdle();
    EXPECT_TRUE(frame.log.empty());
}

TEST_F(Shell, TheInputPanelButtonTogglesThePanel)
{
    // Leaving out SHCMBF_HIDESIPBUTTON puts an input-panel button in the middle of the bar, at x
    // 240.
    HWND bar = MenuBar(frame.Handle(), 102, SHCMBF_HMENU); // with the button
    ASSERT_NE(bar, nullptr);
    SIPINFO info {};
    Tap(240, 610);
    ASSERT_TRUE(SipGetInfo(&info));
    EXPECT_TRUE(info.fdwFlags & SIPF_ON);
    // While the panel is on, the visible desktop ends at the panel's top, 428.
    EXPECT_EQ(info.rcVisibleDesktop.bottom, 428);
    Tap(240, 610);
    ASSERT_TRUE(SipGetInfo(&info));
    EXPECT_FALSE(info.fdwFlags & SIPF_ON);
    // Each of the two toggles sends the frame one setting notification.
    EXPECT_EQ(frame.log, (std::vector<std::string> { "setting 12290", "setting 12290" }));

    // Without the button the middle of the bar belongs to the right key.
    frame.log.clear();
    // SHFS_HIDESIPBUTTON removes the button from the existing bar, so a tap at its old place lands
    // on the right key.
    EXPECT_TRUE(SHFullScreen(frame.Handle(), SHFS_HIDESIPBUTTON));
    Tap(240, 610);
    EXPECT_EQ(frame.log, (std::vector<std::string> { "command 40002" }));
}

TEST_F(Shell, WaitCursorIsDrawnAtOnce)
{
    const Device::ScreenPixels screen = Device::Screen();
    auto pixel = [&](int x, int y) {
        // Screen pixels take 4 bytes each, blue first; the lambda reorders them into a COLORREF.
        const BYTE* p = screen.pixels + y * screen.pitch + x * 4;
        return RGB(p[2], p[1], p[0]);
    };
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    // A null instance loads only the system's named cursors; resource 1 gives null.
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    const HCURSOR previous = SetCursor(wait);
    // No message is handled in between: the indicator is on the screen already.
    const int corner = 240 - Device::ShellSizes().taskBar * 40 / 26 / 2 + 1;
    EXPECT_EQ(pixel(corner, 320 - 240 + corner), RGB(48, 48, 48));
    EXPECT_EQ(SetCursor(previous), wait);
    Device::RunUntilIdle();
    // Once the previous cursor is back and the queued messages have run, that point no longer
    // shows the indicator's colour.
    EXPECT_NE(pixel(corner, 320 - 240 + corner), RGB(48, 48, 48));
}
