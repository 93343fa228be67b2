#pragma once
// A window on hvctl's thread that prints the library's notifications as they arrive, and
// a pump that handles them while a job runs.

#include "platform/Windows.h"

#include <functional>

class COnlineWindow {
public:
    COnlineWindow();
    ~COnlineWindow();
    COnlineWindow(const COnlineWindow&) = delete;
    COnlineWindow& operator=(const COnlineWindow&) = delete;

    HWND Window() const { return m_window; }
    // The job's last final word: WM_DL_COMPLETE, WM_DL_FAILED or WM_DL_NOCONNECTION (0: none).
    UINT Last() const { return m_last; }
    // Handles messages while `running()` holds, then what is still queued.
    void PumpWhile(const std::function<bool()>& running);

private:
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window { nullptr };
    HANDLE m_tick { nullptr };
    UINT m_last { 0 };
};
