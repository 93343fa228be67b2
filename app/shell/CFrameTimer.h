#pragma once
// The frame timer of an animated control: one 16 ms timer that runs only while something
// moves, so that a control at rest costs nothing.

#include "platform/Windows.h"

class CFrameTimer {
public:
    static constexpr UINT_PTR kId = 1;
    static constexpr UINT kMilliseconds = 16;

    // Starts or stops `window`'s frame timer; asking for what already holds does nothing.
    void Run(HWND window, bool running)
    {
        if (running == m_running)
            return;
        m_running = running;
        if (running)
            SetTimer(window, kId, kMilliseconds, nullptr);
        else
            KillTimer(window, kId);
    }
    bool Running() const { return m_running; }
    // Whether a WM_TIMER's id is this timer's.
    static bool IsFrame(WPARAM id) { return id == kId; }

private:
    bool m_running { false };
};
