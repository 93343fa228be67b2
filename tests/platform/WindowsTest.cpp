/*
 * Tests the platform's window-message layer through a recording window procedure. For each test,
 * the fixture registers the TestRecorder class and points the global log at its own vector.
 * Windows come from Make, which keeps top-level windows in made so TearDown can destroy them. The
 * tests cover cross-thread SendMessageW, modal pages run by RunModalPage, timers driven by
 * DeviceClock, range filtering in PeekMessageW, destroy cascades, painting into the Device screen
 * buffer, and key claiming in modal pages. A test that destroys a tracked window itself must first
 * take it out of made.
 */
#include "platform/Screen.h"
#include "platform/Threads.h"
#include "platform/Windows.h"

#include "support/TimeValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every message a recording window received, as "name:wParam".
std::vector<std::string>* g_log = nullptr;

// Logs the listed messages only while g_log points at a fixture's vector, so messages arriving
// outside a test are dropped. WM_DESTROY logs the control ID, which is 0 for a window made with
// Make's default id. So a parent with children 7 and 8 logs "destroy:0", "destroy:7", "destroy:8".
// WM_USER + 2 answers twice its wParam (21 gives 42), and WM_USER + 3 answers 1 only while
// InSendMessage is true; neither is logged.
LRESULT CALLBACK_Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_log) {
        switch (message) {
        case WM_TIMER: g_log->push_back("timer:" + std::to_string(wParam)); break;
        case WM_USER: g_log->push_back("user:" + std::to_string(wParam)); break;
        case WM_USER + 1: g_log->push_back("user1:" + std::to_string(wParam)); break;
        case WM_CHAR: g_log->push_back("char:" + std::to_string(wParam)); break;
        case WM_DESTROY: g_log->push_back("destroy:" + std::to_string(GetDlgCtrlID(window))); break;
        default: break;
        }
    }
    if (message == WM_USER + 2)
        return LRESULT(wParam * 2); // the answer to a sent question
    if (message == WM_USER + 3)
        return InSendMessage() ? 1 : 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Handles every pending message of the calling thread.
void Pump()
{
    MSG msg {};
    // Loops with no window filter until the queue is empty. This means the WM_CHAR that
    // TranslateMessage generates from a WM_KEYDOWN is also handled before Pump returns.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

struct Fixture : ::testing::Test {
    void SetUp() override
    {
        WNDCLASSW wc {};
        wc.lpfnWndProc = CALLBACK_Recorder;
        wc.lpszClassName = L"TestRecorder";
        // The result is not checked, so SetUp carries on when the class already exists from an
        // earlier test.
        RegisterClassW(&wc);
        g_log = &log;
    }
    void TearDown() override
    {
        // Only top-level windows are in made; destroying them takes their children too. Pump then
        // delivers what the destruction queued while the log is still attached. g_log is cleared
        // before the fixture's log vector goes away, and the real clock is restored after any test
        // that fixed it.
        for (HWND w : made)
            DestroyWindow(w);
        Pump();
        g_log = nullptr;
        DeviceClock::UseRealClock();
    }
    // The id travels in the menu argument, which for a child is the control ID that GetDlgCtrlID
    // reads back; WS_CHILD is added whenever a parent is given. Only windows without a parent go
    // into made, because children are destroyed with their parent.
    HWND Make(HWND parent = nullptr, int id = 0, DWORD style = WS_VISIBLE, RECT r = { 0, 0, 100, 100 })
    {
        HWND w = CreateWindowExW(0, L"TestRecorder", L"t", style | (parent ? WS_CHILD : 0), r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, parent, reinterpret_cast<HANDLE>(std::intptr_t(id)),
                                 nullptr, nullptr);
        if (!parent)
            made.push_back(w);
        return w;
    }
    std::vector<std::string> log;
    std::vector<HWND> made;
};

using Windows = Fixture;

}

TEST_F(Windows, SendFromAnotherThreadIsAnsweredWhileTheOwnerWaits)
{
    struct Args {
        HWND window;
        LRESULT answer;
    } args { Make(), 0 };
    // The owner waits on the worker; the worker's sent message must still be answered.
    HANDLE worker = CreateThread(nullptr, 0, [](void* p) -> DWORD {
        auto* a = static_cast<Args*>(p);
        a->answer = SendMessageW(a->window, WM_USER + 2, 21, 0);
        return 7;
    }, &args, 0, nullptr);
    // Args lives on this stack frame and the worker writes into it, so the wait must end before
    // the test returns. The 5000 ms limit turns a deadlock into a failed assertion instead of a
    // hang.
    ASSERT_EQ(WaitForSingleObject(worker, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(args.answer, 42);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(worker, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(worker);
}

TEST_F(Windows, InSendMessageTellsAMessageSentByAnotherThread)
{
    struct Args {
        HWND window;
        LRESULT answer;
    } args { Make(), -1 };
    EXPECT_FALSE(InSendMessage());
    EXPECT_EQ(SendMessageW(args.window, WM_USER + 3, 0, 0), 0); // the same thread: a plain call
    HANDLE worker = CreateThread(nullptr, 0, [](void* p) -> DWORD {
        auto* a = static_cast<Args*>(p);
        a->answer = SendMessageW(a->window, WM_USER + 3, 0, 0);
        return 0;
    }, &args, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(worker, 5000), WAIT_OBJECT_0);
    CloseHandle(worker);
    // The worker's send is answered on this thread while it waits, and inside that handler
    // InSendMessage reports the cross-thread send as 1.
    EXPECT_EQ(args.answer, 1);
    EXPECT_FALSE(InSendMessage()); // over once the handler returned
}

TEST_F(Windows, SendFromAnotherThreadIsAnsweredInsideAModalLoop)
{
    HWND owner = Make();
    HWND page = Make();
    struct Args {
        HWND page;
        LRESULT answer;
    } args { page, 0 };
    HANDLE worker = CreateThread(nullptr, 0, [](void* p) -> DWORD {
        auto* a = static_cast<Args*>(p);
        a->answer = SendMessageW(a->page, WM_USER + 2, 50, 0);
        PostMessageW(a->page, WM_USER, 1, 0);
        SendMessageW(a->page, WM_CLOSE, 0, 0); // ends the page from outside
        return 0;
    }, &args, 0, nullptr);
    // Make pushed page last, so this removes it and TearDown does not destroy it a second time.
    made.pop_back(); // the page is destroyed by its loop
    // The worker's send of 50 is answered inside the modal loop with 100. The WM_CLOSE it then
    // sends ends the page; for that the loop returns -1 and enables the owner again.
    EXPECT_EQ(RunModalPage(page, owner, 0), -1);
    EXPECT_EQ(WaitForSingleObject(worker, 5000), WAIT_OBJECT_0);
    CloseHandle(worker);
    EXPECT_EQ(args.answer, 100);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(SendMessageW(page, WM_USER + 2, 1, 0), 0); // destroyed: 0 at once
}

TEST_F(Windows, TimersFireInOrderOfTheHeadlessClock)
{
    DeviceClock::SetFixed(Date(2026, 12, 13, 10, 0));
    HWND window = Make();
    // Timers 2, 1 and 3 fall due every 100, 300 and 1000 ms of the fixed clock. Six steps of 100
    // ms log timer 2 at every step and timer 1 at 300 and 600, with timer 1 first when both are
    // due. After timer 2 is killed, 400 more ms reach 1000: timer 1 fires once, for 900, and timer
    // 3 fires once.
    SetTimer(window, 1, 300, nullptr);
    SetTimer(window, 2, 100, nullptr);
    SetTimer(window, 3, 1000, nullptr);
    Pump();
    // No time has passed yet, so no timer is due.
    EXPECT_TRUE(log.empty());
    for (int step = 0; step < 6; ++step) {
        DeviceClock::Advance(100);
        Pump();
    }
    KillTimer(window, 2);
    DeviceClock::Advance(400);
    Pump();
    EXPECT_EQ(log, (std::vector<std::string> { "timer:2", "timer:2", "timer:1", "timer:2", "timer:2", "timer:2",
                                               "timer:1", "timer:2", "timer:1", "timer:3" }));
}

TEST_F(Windows, NestedModalPagesReturnTheirCodes)
{
    // A page ends with 5 when told 2; told 1, it first runs an inner page and ends with the
    // inner code + 1.
    WNDCLASSW pages {};
    pages.lpszClassName = L"TestEndingPage";
    pages.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_USER)
            return DefWindowProcW(w, m, wp, lp);
        if (wp == 1) {
            HWND inner = CreateWindowExW(0, L"TestEndingPage", L"inner", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                         nullptr, nullptr);
            PostMessageW(inner, WM_USER, 2, 0);
            // The inner page is owned by this page, so this page stays disabled while the inner
            // loop runs. The inner page ends with 5, which makes the outer code 6.
            const INT_PTR code = RunModalPage(inner, w, 0);
            EXPECT_TRUE(IsWindowEnabled(w)); // the inner page gave its owner back
            EndDialog(w, code + 1);
        } else {
            EndDialog(w, 5);
        }
        return 0;
    };
    RegisterClassW(&pages);
    HWND owner = Make();
    HWND page = CreateWindowExW(0, L"TestEndingPage", L"outer", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    PostMessageW(page, WM_USER, 1, 0);
    EXPECT_EQ(RunModalPage(page, owner, 0), 6);
    // Once it has ended, the page is gone after RunModalPage returns.
    EXPECT_FALSE(IsWindow(page));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(Windows, PeekRemovesByRangeAndTranslatesKeys)
{
    HWND window = Make();
    PostMessageW(window, WM_USER, 1, 0);
    PostMessageW(window, WM_KEYDOWN, 0x41, 0);
    PostMessageW(window, WM_USER + 1, 2, 0);
    PostMessageW(window, WM_KEYDOWN, VK_BACK, 0);

    // Drop the keys only, as a page does after it closes.
    MSG msg {};
    int dropped = 0;
    // The range WM_KEYDOWN..WM_KEYDOWN removes only the two key messages, the 0x41 key and
    // Backspace. The two user messages stay queued in the order they were posted.
    while (PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        ++dropped;
    EXPECT_EQ(dropped, 2);
    // PM_NOREMOVE fills msg with the WM_USER + 1 entry, wParam 2, but leaves it queued for Pump.
    EXPECT_TRUE(PeekMessageW(&msg, window, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    Pump();
    EXPECT_EQ(log, (std::vector<std::string> { "user:1", "user1:2" }));

    log.clear();
    // VK_BACK is 8, so TranslateMessage turns this key into WM_CHAR 8. Pump handles that character
    // before the WM_USER posted after the key.
    PostMessageW(window, WM_KEYDOWN, VK_BACK, 0);
    PostMessageW(window, WM_USER, 3, 0);
    Pump();
    EXPECT_EQ(log, (std::vector<std::string> { "char:8", "user:3" })); // the character comes first
}

TEST_F(Windows, DestroyingAParentDestroysItsChildren)
{
    HWND parent = Make(nullptr, 0);
    HWND child = Make(parent, 7);
    Make(child, 8);
    EXPECT_EQ(GetDlgItem(parent, 7), child);
    // These windows are destroyed here with their parent, so TearDown must not destroy them again.
    made.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(log, (std::vector<std::string> { "destroy:0", "destroy:7", "destroy:8" }));
    EXPECT_FALSE(IsWindow(child));
    // A destroyed handle gets 0 from a send and FALSE from a post.
    EXPECT_EQ(SendMessageW(child, WM_USER + 2, 1, 0), 0);
    EXPECT_FALSE(PostMessageW(child, WM_USER, 1, 0));
}

TEST_F(Windows, PaintingReachesTheScreenClippedAndInOrder)
{
    WNDCLASSW red {};
    red.lpszClassName = L"TestRed";
    // DefWindowProcW erases each window with its class background brush, and that erasing is what
    // paints the red and blue squares.
    red.lpfnWndProc = DefWindowProcW;
    red.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
    RegisterClassW(&red);
    WNDCLASSW blue = red;
    blue.lpszClassName = L"TestBlue";
    blue.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
    RegisterClassW(&blue);

    HWND back = CreateWindowExW(0, L"TestRed", L"", WS_VISIBLE, 10, 10, 40, 40, nullptr, nullptr, nullptr, nullptr);
    // The parent covers screen pixels 10 to 49 on both axes. The child sits 5 pixels inside it and
    // covers 15 to 24, so pixel 25 is red again.
    HWND child = CreateWindowExW(0, L"TestBlue", L"", WS_VISIBLE | WS_CHILD, 5, 5, 10, 10, back, nullptr, nullptr, nullptr);
    made.push_back(back);
    Pump();
    const Device::ScreenPixels screen = Device::Screen();
    const auto pixel = [&](int x, int y) {
        // Each pixel is four bytes with blue first, so RGB takes them in the order 2, 1, 0; pitch
        // is the byte length of one row.
        const BYTE* p = screen.pixels + y * screen.pitch + x * 4;
        return RGB(p[2], p[1], p[0]);
    };
    EXPECT_EQ(pixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(pixel(49, 49), RGB(255, 0, 0));
    EXPECT_EQ(pixel(15, 15), RGB(0, 0, 255)); // the child, over its parent
    EXPECT_EQ(pixel(24, 24), RGB(0, 0, 255));
    EXPECT_EQ(pixel(25, 25), RGB(255, 0, 0));
    // The changed rectangle must span at least the parent, x from 10 up to 50 exclusive.
    const RECT changed = Device::TakeScreenChanges();
    EXPECT_LE(changed.left, 10);
    EXPECT_GE(changed.right, 50);

    // Repainting the parent repaints the child over it again.
    InvalidateRect(back, nullptr, TRUE);
    Pump();
    EXPECT_EQ(pixel(15, 15), RGB(0, 0, 255));
    RECT update {};
    // Pump painted the child together with its parent, so the child has nothing left to update.
    EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
    DestroyWindow(child);
    Pump();
    EXPECT_EQ(pixel(15, 15), RGB(255, 0, 0)); // uncovered and repainted
    DestroyWindow(back);
    made.clear();
    UnregisterClassW(L"TestRed", nullptr);
    UnregisterClassW(L"TestBlue", nullptr);
}

TEST_F(Windows, ModalPagesAskWhetherKeysAreTheirs)
{
    // A page that wants all keys ends with the key it got; one that does not sees Escape
    // as IDCANCEL.
    WNDCLASSW wc {};
    wc.lpszClassName = L"TestKeyPage";
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        switch (m) {
        case WM_GETDLGCODE: return GetWindowUserData(w) ? DLGC_WANTALLKEYS : 0;
        case WM_KEYDOWN: EndDialog(w, INT_PTR(100 + wp)); return 0;
        case WM_COMMAND: EndDialog(w, INT_PTR(wp)); return 0;
        }
        return DefWindowProcW(w, m, wp, lp);
    };
    RegisterClassW(&wc);
    // GetWindowUserData carries wantsAll into WM_GETDLGCODE, so only the first page claims Escape
    // for itself. The pages are not added to made; each is left to its own modal loop.
    for (const bool wantsAll : { true, false }) {
        HWND page = CreateWindowExW(0, L"TestKeyPage", L"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetWindowUserData(page, wantsAll);
        PostMessageW(page, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(RunModalPage(page, nullptr, 0), wantsAll ? INT_PTR(100 + VK_ESCAPE) : INT_PTR(IDCANCEL));
    }
}
