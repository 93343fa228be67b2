#pragma once
// A window's paint, begun and ended by scope: the context clipped to the update area and
// the client rectangle, for WM_PAINT handlers.
//
//     LRESULT CIconBar::OnPaint()
//     {
//         CPaintDC paint(Handle());
//         BitBlt(paint.dc, 0, 0, paint.client.right, paint.client.bottom, m_buffer.Dc(), 0, 0, SRCCOPY);
//         return 0;
//     }

#include "platform/Windows.h"

class CPaintDC {
public:
    explicit CPaintDC(HWND window) : m_window(window)
    {
        dc = BeginPaint(window, &m_paint);
        GetClientRect(window, &client);
    }
    ~CPaintDC() { EndPaint(m_window, &m_paint); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    int Width() const { return client.right - client.left; }
    int Height() const { return client.bottom - client.top; }

    HDC dc { nullptr };
    RECT client {};

private:
    HWND m_window;
    PAINTSTRUCT m_paint {};
};
