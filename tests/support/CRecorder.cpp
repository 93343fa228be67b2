/*
 * Implements the recording window: WindowProc turns each message of interest into a line of text
 * in log, answers owner-draw requests, and runs queued steps one per UM_RUN message.
 */
#include "support/CRecorder.h"

#include "platform/Shell.h"

bool CRecorder::Create(const RECT& rect, DWORD style)
{
    RegisterWindowClass(kClassName);
    return CWindow::Create(kClassName, L"Horavista", style, rect);
}

void CRecorder::Later(std::function<void()> step)
{
    m_steps.push_back(std::move(step));
    // One UM_RUN is posted per step and each UM_RUN runs the oldest step, so steps run in the
    // order they were queued, whichever loop dispatches them.
    PostMessageW(Handle(), UM_RUN, 0, 0);
}

LRESULT CRecorder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        log.push_back("command " + std::to_string(LOWORD(wParam))
                      + (HIWORD(wParam) ? " code " + std::to_string(HIWORD(wParam)) : std::string()));
        return 0;
    case WM_HOTKEY:
        // MOD_KEYUP in the low word of lParam tells a key release from a press; the high word
        // holds the virtual key.
        log.push_back(std::string("hotkey ") + ((LOWORD(std::uintptr_t(lParam)) & MOD_KEYUP) ? "up " : "down ")
                      + std::to_string(HIWORD(std::uintptr_t(lParam))));
        return 0;
    case WM_SETTINGCHANGE: log.push_back("setting " + std::to_string(wParam)); return 0;
    case WM_KEYDOWN: log.push_back("keydown " + std::to_string(wParam)); return 0;
    case WM_KEYUP: log.push_back("keyup " + std::to_string(wParam)); return 0;
    case WM_CHAR: log.push_back("char " + std::to_string(wParam)); return 0;
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measure->itemWidth = 200;
        measure->itemHeight = itemHeight;
        log.push_back("measure " + std::to_string(measure->itemID));
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        log.push_back("draw " + std::to_string(draw->itemID) + ((draw->itemState & ODS_SELECTED) ? " selected" : "")
                      + ((draw->itemState & ODS_GRAYED) ? " grayed" : ""));
        return TRUE;
    }
    case UM_RUN:
        if (!m_steps.empty()) {
            // The step is taken out of the queue before it runs, so a step that calls Later or
            // enters a nested loop finds the queue already advanced.
            auto step = std::move(m_steps.front());
            m_steps.pop_front();
            step();
        }
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(Handle(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    }
    // Any other private message strictly between WM_USER and WM_USER + 5000 is logged by its
    // offset and wParam; UM_RUN never gets here because it is handled above.
    if (message > WM_USER && message < WM_USER + 5000) {
        log.push_back("user " + std::to_string(message - WM_USER) + " " + std::to_string(wParam));
        return 0;
    }
    return CWindow::WindowProc(message, wParam, lParam);
}
