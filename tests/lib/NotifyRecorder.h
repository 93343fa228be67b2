#pragma once
// A window on the test's thread that records the library's WM_DL_* notifications, and a
// pump that handles messages while a job runs.

#include "DownloadMessages.h"

#include "platform/Threads.h"
#include "platform/Windows.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct Notice {
    UINT message;
    WPARAM wParam;
    std::wstring name; // WM_DL_NAME's label, copied while the message is handled
};

class NotifyRecorder {
public:
    NotifyRecorder();
    ~NotifyRecorder();
    NotifyRecorder(const NotifyRecorder&) = delete;
    NotifyRecorder& operator=(const NotifyRecorder&) = delete;

    HWND Window() const { return m_window; }
    const std::vector<Notice>& Notices() const { return m_notices; }
    // Every notification but WM_DL_PROGRESS, by name: "CONNECTED SIZE NAME FILEDONE COMPLETE".
    std::string Story() const;
    // The wParams of WM_DL_PROGRESS, in order.
    std::vector<WPARAM> Progress() const;

    // Called on the window thread for each notification after it is recorded.
    std::function<void(UINT message)> onNotice;

    // Handles messages while `running()` holds (at most 20 s), then what is still queued.
    void PumpWhile(const std::function<bool()>& running);

private:
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window { nullptr };
    HANDLE m_tick { nullptr };
    std::vector<Notice> m_notices;
};
