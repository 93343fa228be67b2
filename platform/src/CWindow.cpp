/*
 * Binds a native window to a CWindow object. Classes registered here send every message to the
 * static Procedure. Create passes the object as the creation parameter, and Procedure keeps it in
 * the window's user data from WM_CREATE on, so later messages reach that object's WindowProc. At
 * WM_NCDESTROY both links are cleared, so m_window is null once the native window is gone.
 */
#include "platform/CWindow.h"

CWindow::~CWindow()
{
    Destroy();
}

bool CWindow::RegisterWindowClass(const wchar_t* className, HBRUSH background)
{
    WNDCLASSW wc {};
    if (GetClassInfoW(nullptr, className, &wc)) {
        // Registered before: fine when it is a class of window objects. The class owns one
        // background brush already.
        if (background)
            DeleteObject(background);
        // An existing class counts as success only when it already routes to Procedure, since a
        // class with another procedure would never attach objects.
        return wc.lpfnWndProc == Procedure;
    }
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = className;
    wc.hbrBackground = background;
    return RegisterClassW(&wc) != 0;
}

bool CWindow::Create(const wchar_t* className, const wchar_t* title, DWORD style, const RECT& rect, HWND parent, int id)
{
    // One native window per object: a second Create fails instead of overwriting m_window.
    if (m_window)
        return false;
    if (parent)
        style |= WS_CHILD;
    // m_window is not assigned here: Procedure sets it during WM_CREATE, before CreateWindowExW
    // returns, and the id travels in the handle parameter.
    return CreateWindowExW(0, className, title, style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, reinterpret_cast<HANDLE>(std::intptr_t(id)), nullptr, this)
        != nullptr;
}

void CWindow::Destroy()
{
    if (m_window)
        DestroyWindow(m_window);
    m_window = nullptr;
}

CWindow* CWindow::FromHandle(HWND window)
{
    return reinterpret_cast<CWindow*>(GetWindowUserData(window));
}

LRESULT CWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT CWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindow* self = FromHandle(window);
    // Messages that come before WM_CREATE, or to windows without an object, fall through to
    // DefWindowProcW below.
    if (message == WM_CREATE && !self) {
        self = static_cast<CWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (!self)
            return -1; // a class of window objects needs its object
        self->m_window = window;
        SetWindowUserData(window, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = self->WindowProc(message, wParam, lParam);
    // The links are cleared after WindowProc runs, so the object still has its handle while it
    // handles WM_NCDESTROY.
    if (message == WM_NCDESTROY) {
        SetWindowUserData(window, 0);
        self->m_window = nullptr;
    }
    return result;
}
