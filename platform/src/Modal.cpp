/*
 * Runs modal pages on a per-thread stack of nested message loops. RunModalPage disables the owner,
 * sends WM_INITDIALOG, and then pumps messages until the page's window object is marked ended or
 * is gone. While the loop runs, IsDialogMessageW turns Enter and Escape inside the page into
 * posted IDOK and IDCANCEL commands. EndDialog only sets the end flag and result under SyncLock
 * and queues a WM_NULL, so the loop wakes, sees the flag and returns the result.
 */
#include "platform/Windows.h"

#include "Sync.h"
#include "WindowTable.h"

#include <vector>

using namespace Device;

namespace {

// Pages whose modal loops are running on this thread, innermost last; nested RunModalPage calls
// push and pop in strict order.
thread_local std::vector<HWND> t_modalPages;

}

HWND Device::ModalPage()
{
    // The innermost running page, or null when no modal loop runs on this thread.
    return t_modalPages.empty() ? nullptr : t_modalPages.back();
}

BOOL IsDialogMessageW(HWND page, MSG* msg)
{
    // Only Enter and Escape key-downs are claimed; every other message goes on to normal dispatch.
    if (msg->message != WM_KEYDOWN || (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE))
        return FALSE;
    // Only the page's own keys: Back on a soft-key bar is the bar's.
    HWND window = msg->hwnd;
    // Climbs the parent chain from the target; a null end means the target lies outside the page.
    while (window && window != page)
        window = GetParent(window);
    if (!window)
        return FALSE;
    // A control that answers WM_GETDLGCODE with DLGC_WANTALLKEYS keeps the key for itself.
    if (SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) & DLGC_WANTALLKEYS)
        return FALSE;
    // The command is posted rather than sent, so the page handles it from this loop like any other
    // message.
    PostMessageW(page, WM_COMMAND, msg->wParam == VK_RETURN ? IDOK : IDCANCEL, 0);
    return TRUE;
}

INT_PTR RunModalPage(HWND page, HWND owner, LPARAM param)
{
    if (!IsWindow(page))
        return -1;
    // The owner is re-enabled at the end only if this call was the one that disabled it.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    CallWindow(page, WM_INITDIALOG, 0, param);
    SetFocus(page);
    // The page is pushed after WM_INITDIALOG, so during initialisation ModalPage still reports the
    // outer page.
    t_modalPages.push_back(page);

    INT_PTR result = -1;
    bool quit = false;
    int quitCode = 0;
    // The end flag is checked under the lock before each wait; a page destroyed without EndDialog
    // ends the loop with -1.
    for (;;) {
        {
            std::lock_guard lock(SyncLock());
            const WindowObject* w = FindWindowObject(page);
            if (!w)
                break;
            if (w->modalEnded) {
                result = w->modalResult;
                break;
            }
        }
        MSG msg {};
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // Leave the page and pass the quit on to the loop outside.
            quit = true;
            quitCode = int(msg.wParam);
            break;
        }
        if (IsDialogMessageW(page, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Clean-up runs in a fixed order: unstack, destroy the page, re-enable the owner, and then
    // re-post any quit for the outer loop.
    t_modalPages.pop_back();
    if (IsWindow(page))
        DestroyWindow(page);
    if (ownerWasEnabled)
        EnableWindow(owner, TRUE);
    if (quit)
        PostQuitMessage(quitCode);
    return result;
}

BOOL EndDialog(HWND page, INT_PTR result)
{
    std::lock_guard lock(SyncLock());
    WindowObject* w = FindWindowObject(page);
    if (!w)
        return FALSE;
    w->modalEnded = true;
    w->modalResult = result;
    // Wake the page's loop: the end needs no message of its own.
    CurrentQueue().posted.push_back(MSG { nullptr, WM_NULL, 0, 0, 0, POINT {} });
    WakeAll();
    return TRUE;
}
