#pragma once
// A window that records what reaches it ("command 2002", "hotkey up 27", "keydown 38",
// "char 65", "user 4005 2" for a private message WM_USER + 4005 with wParam 2, ...) and runs steps from inside whatever message loop is in
// charge when they are dispatched: a popup menu's or a modal page's that the test is blocked
// in. Owner-draw requests are answered with a 200 × itemHeight entry.

#include "platform/CWindow.h"
#include "platform/Menus.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class CRecorder : public CWindow {
public:
    static constexpr UINT UM_RUN = WM_USER + 77;
    static constexpr const wchar_t* kClassName = L"TestRecorder";

    using CWindow::Create;
    // A top-level window of the recorder's own class over `rect`.
    bool Create(const RECT& rect, DWORD style = WS_VISIBLE);

    std::vector<std::string> log;
    UINT itemHeight { 30 };

    // Runs `step` when the message loop in charge at that time dispatches it; a step may
    // queue further steps.
    void Later(std::function<void()> step);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::deque<std::function<void()>> m_steps;
};
