#pragma once
// A page's soft-key bar: made from a menu resource of the resource instance, with the Back
// key taken over so that the page hears its press and release (WM_HOTKEY) and the system
// does nothing by default. Setting another menu replaces the bar. For the window thread.

#include "platform/Menus.h"
#include "platform/Windows.h"

class CSoftKeyBar {
public:
    CSoftKeyBar() = default;
    ~CSoftKeyBar() { Destroy(); }
    CSoftKeyBar(const CSoftKeyBar&) = delete;
    CSoftKeyBar& operator=(const CSoftKeyBar&) = delete;

    // A bar of `menu` for `owner` (menu 0: an empty bar). The input-panel button shows only
    // when asked and the device has an input panel (the touch-screen edition).
    bool Set(HWND owner, UINT menu, bool sipButton = false);
    void Destroy();

    HWND Handle() const { return m_bar; }
    UINT Menu() const { return m_menu; }
    // Key 0 (left) or 1 (right): shown and enabled, or hidden.
    void ShowKey(int index, bool show);

    // Whether a WM_HOTKEY's lParam is the release of Back.
    static bool IsBackRelease(LPARAM lParam);

private:
    HWND m_bar { nullptr };
    UINT m_menu { 0 };
};
