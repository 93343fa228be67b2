#include "platform/Windows.h"

#include "Sync.h"
#include "WindowTable.h"

using namespace Device;

INT_PTR RunModalPage(HWND page, HWND owner, LPARAM param)
{
    if (!IsWindow(page))
        return -1;
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    CallWindow(page, WM_INITDIALOG, 0, param);
    SetFocus(page);

    INT_PTR result = -1;
    bool quit = false;
    int quitCode = 0;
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
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)
            && !(SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) & DLGC_WANTALLKEYS)) {
            PostMessageW(page, WM_COMMAND, msg.wParam == VK_RETURN ? IDOK : IDCANCEL, 0);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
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
