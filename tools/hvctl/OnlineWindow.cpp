/*
 * A hidden 1x1 window that receives the download messages and prints each one as a line on stdout.
 * The last ending message (complete, failed or no connection) is kept in m_last. PumpWhile
 * dispatches messages while its callback holds, waiting at most 10 ms between rounds, then drains
 * what remains.
 */
#include "OnlineWindow.h"

#include "DownloadMessages.h"

#include "platform/Module.h"
#include "platform/Threads.h"

#include <cstdio>

COnlineWindow::COnlineWindow()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = L"HvctlOnline";
    RegisterClassW(&wc);
    m_window = CreateWindowExW(0, L"HvctlOnline", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Stores the object's pointer in the window so that the static Proc can reach m_last.
    SetWindowUserData(m_window, reinterpret_cast<LONG_PTR>(this));
    // An auto-reset event, used only for PumpWhile's timed wait.
    m_tick = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

COnlineWindow::~COnlineWindow()
{
    DestroyWindow(m_window);
    CloseHandle(m_tick);
}

LRESULT COnlineWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // `me` is null for messages that arrive before SetWindowUserData; those fall to the default
    // procedure anyway.
    auto* me = reinterpret_cast<COnlineWindow*>(GetWindowUserData(window));
    switch (message) {
    case WM_DL_CONNECTED: std::printf("connected\n"); break;
    case WM_DL_SIZE: std::printf("size: %lu\n", static_cast<unsigned long>(wParam)); break;
    case WM_DL_NAME:
        std::printf("name: %s\n",
                    wParam ? Device::ToUtf8(reinterpret_cast<const wchar_t*>(wParam)).c_str() : "(none)");
        break;
    case WM_DL_PROGRESS: std::printf("progress: %lu\n", static_cast<unsigned long>(wParam)); break;
    case WM_DL_FILEDONE: std::printf("file done\n"); break;
    case WM_DL_COMPLETE: std::printf("complete\n"); break;
    case WM_DL_FAILED: std::printf("failed\n"); break;
    case WM_DL_NOCONNECTION: std::printf("no connection\n"); break;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
    // Only the three ending messages are recorded, so m_last ends up as the download's outcome.
    if (me && (message == WM_DL_COMPLETE || message == WM_DL_FAILED || message == WM_DL_NOCONNECTION))
        me->m_last = message;
    // Output is flushed after each message so that a watching process sees each line at once.
    std::fflush(stdout);
    return 0;
}

void COnlineWindow::PumpWhile(const std::function<bool()>& running)
{
    MSG msg {};
    while (running()) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        WaitForSingleObject(m_tick, 10); // handles the messages the job sends meanwhile
    }
    // After `running` turns false, a final pass prints the messages that were posted before the
    // job ended.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}
