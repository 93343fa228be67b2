#pragma once
// The base of every window object: one C++ object per window, whose messages arrive at
// WindowProc. A window's handling then reads like its message table:
//
//     LRESULT CClockListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
//     {
//         switch (message) {
//         case WM_PAINT: return OnPaint();
//         case WM_KEYDOWN: return OnKeyDown(wParam);
//         case UM_SELECTIONCHANGED: return OnSelectionChanged(int(wParam));
//         }
//         return CWindow::WindowProc(message, wParam, lParam);
//     }
//
// The object owns its window: destroying the object destroys the window, and a window
// destroyed from outside leaves the object without one (Handle() null). Both belong to the
// thread that created them.

#include "platform/Windows.h"

class CWindow {
public:
    CWindow() = default;
    virtual ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // Registers a class whose windows are CWindow objects; registering again is harmless.
    // The class owns `background` (deleted here when the class exists already). False when
    // the name belongs to a class of another kind.
    static bool RegisterWindowClass(const wchar_t* className, HBRUSH background = nullptr);

    // Creates the window (a child when `parent` is given, `id` its identifier). WM_CREATE
    // already reaches WindowProc.
    bool Create(const wchar_t* className, const wchar_t* title, DWORD style, const RECT& rect, HWND parent = nullptr,
                int id = 0);
    void Destroy();
    HWND Handle() const { return m_window; }

    // The object of a window created through Create, or null.
    static CWindow* FromHandle(HWND window);

protected:
    // Handles one message; the default passes it to DefWindowProcW.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window { nullptr };
};
