/*
 * A hidden window's procedure appends each WM_DL_* notification to a list. Story and Progress read
 * that list back as two views: names without progress, and the progress values alone. PumpWhile
 * dispatches this thread's messages so that a running job's notifications reach the window and are
 * recorded.
 */
#include "NotifyRecorder.h"

namespace {

const char* Name(UINT message)
{
    switch (message) {
    case WM_DL_CONNECTED: return "CONNECTED";
    case WM_DL_SIZE: return "SIZE";
    case WM_DL_NAME: return "NAME";
    case WM_DL_PROGRESS: return "PROGRESS";
    case WM_DL_FILEDONE: return "FILEDONE";
    case WM_DL_COMPLETE: return "COMPLETE";
    case WM_DL_FAILED: return "FAILED";
    case WM_DL_NOCONNECTION: return "NOCONNECTION";
    default: return "?";
    }
}

}

NotifyRecorder::NotifyRecorder()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = L"NotifyRecorder";
    RegisterClassW(&wc); // fails harmlessly when already registered
    m_window = CreateWindowExW(0, L"NotifyRecorder", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Stores the recorder's address with the window so the static Proc can find it; messages that
    // arrive earlier, during creation, find no pointer and go to DefWindowProcW.
    SetWindowUserData(m_window, reinterpret_cast<LONG_PTR>(this));
    // An auto-reset event that PumpWhile waits on for at most 5 ms between drains.
    m_tick = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

NotifyRecorder::~NotifyRecorder()
{
    DestroyWindow(m_window);
    CloseHandle(m_tick);
}

LRESULT NotifyRecorder::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* me = reinterpret_cast<NotifyRecorder*>(GetWindowUserData(window));
    // Every message from WM_DL_CONNECTED to WM_DL_NOCONNECTION counts as a notification, which
    // relies on those values being consecutive.
    if (me && message >= WM_DL_CONNECTED && message <= WM_DL_NOCONNECTION) {
        Notice notice { message, wParam, {} };
        // WM_DL_NAME's wParam points at a wide string, copied now so the notice keeps the label
        // after the handler returns.
        if (message == WM_DL_NAME && wParam)
            notice.name = reinterpret_cast<const wchar_t*>(wParam);
        me->m_notices.push_back(notice);
        // onNotice runs after the notice is stored, so a Story call inside it already includes
        // this notification.
        if (me->onNotice)
            me->onNotice(message);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::string NotifyRecorder::Story() const
{
    std::string story;
    for (const Notice& notice : m_notices) {
        if (notice.message == WM_DL_PROGRESS)
            continue;
        if (!story.empty())
            story += ' ';
        story += Name(notice.message);
    }
    return story;
}

std::vector<WPARAM> NotifyRecorder::Progress() const
{
    std::vector<WPARAM> values;
    for (const Notice& notice : m_notices)
        if (notice.message == WM_DL_PROGRESS)
            values.push_back(notice.wParam);
    return values;
}

void NotifyRecorder::PumpWhile(const std::function<bool()>& running)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    MSG msg {};
    while (running() && std::chrono::steady_clock::now() < deadline) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        WaitForSingleObject(m_tick, 5); // handles the messages the job sends meanwhile
    }
    // A last drain records notifications posted just before running() turned false.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}
