// The screen's layout, the task bar, full-screen pages and the wait cursor.

#include "ShellInternal.h"

#include "Sync.h"
#include "WindowTable.h"

#include "platform/CWindow.h"
#include "platform/Clock.h"
#include "platform/DeviceProfile.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

namespace Device {

void StopInputPanel(); // InputPanel.cpp

}

using namespace Device;

namespace {

// Posted by the registry notification when the device time value changes.
constexpr UINT UM_CLOCK = WM_USER + 1;

// The strip at the top: the active program's title at the left, the time at the right.
class CTaskBar final : public CWindow {
protected:
    // Background erasing is declined, since the gradient covers the whole client area.
    // Invalidating without erasing is enough for a full redraw.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_CREATE:
            // Redrawn at every minute change of the device clock.
            RegistryNotifyWindow(HKEY_LOCAL_MACHINE, L"System\\State\\DateTime", L"Time", Handle(), UM_CLOCK, 0, nullptr,
                                 &m_notify);
            return 0;
        case WM_DESTROY:
            // m_notify is still null when registration failed, so there is nothing to close.
            if (m_notify)
                RegistryCloseNotification(m_notify);
            m_notify = nullptr;
            return 0;
        case UM_CLOCK: InvalidateRect(Handle(), nullptr, FALSE); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: return OnPaint();
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }

private:
    // Paints the whole bar each time: the gradient, then the clock at the right, then the title at
    // the left. The title rectangle ends 50 scaled pixels short of the right margin so the title
    // does not overlap the clock, and a long title ends in an ellipsis.
    LRESULT OnPaint()
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT client;
        GetClientRect(Handle(), &client);
        ShellGradient(dc, client, RGB(40, 72, 128), RGB(12, 30, 66));
        SYSTEMTIME now {};
        GetLocalTime(&now);
        wchar_t clock[16];
        // The hour is not padded, the minute is: 9:05, 23:59. The longest result needs 6 of the 16
        // characters.
        std::swprintf(clock, 16, L"%d:%02d", now.wHour, now.wMinute);
        RECT text = client;
        InflateRect(&text, -ShellScale(6), 0);
        ShellText(dc, clock, text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, RGB(255, 255, 255), 9, false);
        wchar_t title[128] = L"";
        // Shell windows show no title, and with no foreground window the title stays empty.
        if (HWND active = GetForegroundWindow(); active && !IsShellWindow(active))
            GetWindowTextW(active, title, 128);
        text.right -= ShellScale(50);
        ShellText(dc, title, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                  RGB(255, 255, 255), 9, true);
        EndPaint(Handle(), &paint);
        return 0;
    }

    HREGNOTIFY m_notify { nullptr };
};

// The busy indicator: a ring of dots in a dark square.
class CWaitIndicator final : public CWindow {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(Handle(), &paint);
            RECT client;
            GetClientRect(Handle(), &client);
            ShellFill(dc, client, RGB(48, 48, 48));
            // The size comes from the client width only, so the window must be square.
            const int size = client.right;
            // Example: at 96 dpi the indicator is 40 px wide. The dot half-size is 4 and the
            // radius is 40/2 - 8 = 12, so dot 0 is centred at (32, 20). The grey levels run 255,
            // 231, … 87.
            const int dot = std::max(2, size / 10);
            // Eight dots on a circle, fading round it: (cos, sin) × 1000 of 0°, 45°, … 315°.
            static constexpr int kCos[8] = { 1000, 707, 0, -707, -1000, -707, 0, 707 };
            static constexpr int kSin[8] = { 0, 707, 1000, 707, 0, -707, -1000, -707 };
            // Subtracting two dot half-sizes keeps every dot inside the square. The furthest edge
            // is size/2 + radius + dot = size - dot.
            const int radius = size / 2 - dot * 2;
            for (int i = 0; i < 8; ++i) {
                const int cx = size / 2 + kCos[i] * radius / 1000;
                const int cy = size / 2 + kSin[i] * radius / 1000;
                const BYTE level = BYTE(255 - i * 24);
                ShellFill(dc, RECT { cx - dot, cy - dot, cx + dot, cy + dot }, RGB(level, level, level));
            }
            EndPaint(Handle(), &paint);
            return 0;
        }
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }
};

// The single instance from State() owns the shell's task bar and wait indicator. `cursor` is the
// last value given to SetCursor.
struct ShellState {
    std::unique_ptr<CTaskBar> taskBar;
    std::unique_ptr<CWaitIndicator> wait;
    HCURSOR cursor { nullptr };
};

ShellState& State()
{
    static ShellState state;
    return state;
}

// A cursor handle is the cursor's resource id itself. LoadCursorW and SetCursor convert it the
// same way, so their handles compare equal.
HCURSOR CursorHandle(std::uintptr_t id)
{
    return reinterpret_cast<HCURSOR>(id);
}

// Both classes are registered before either window is created. StartShell and SetCursor each call
// this.
void RegisterShellClasses()
{
    CWindow::RegisterWindowClass(kTaskBarClass);
    CWindow::RegisterWindowClass(kWaitClass);
}

}

namespace Device {

// Integer arithmetic that truncates: 26 at 120 dpi gives 32, and at 144 dpi gives 39.
int ShellScale(int pixels96)
{
    return pixels96 * CurrentProfile().dpi / 96;
}

ShellMetrics ShellSizes()
{
    return ShellMetrics { ShellScale(26), ShellScale(26), ShellScale(80) };
}

// Everything below the task bar's height, whether the bar is shown or hidden.
RECT WorkArea()
{
    const DeviceProfile& profile = CurrentProfile();
    return RECT { 0, ShellSizes().taskBar, profile.width, profile.height };
}

// A negative lfHeight asks for that character height in pixels. For example, 9 points at 96 dpi
// gives 12 px. The empty face name leaves the face to the system.
HFONT ShellFont(int points, bool bold)
{
    LOGFONTW font {};
    font.lfHeight = -(points * CurrentProfile().dpi / 72);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return CreateFontIndirectW(&font);
}

void ShellFill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// GradientFill takes 16-bit channels, so each 8-bit channel is shifted up: 255 becomes 0xFF00.
// `top` is the colour at the upper edge.
void ShellGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom)
{
    TRIVERTEX v[2] = {
        { rect.left, rect.top, COLOR16(GetRValue(top) << 8), COLOR16(GetGValue(top) << 8), COLOR16(GetBValue(top) << 8), 0 },
        { rect.right, rect.bottom, COLOR16(GetRValue(bottom) << 8), COLOR16(GetGValue(bottom) << 8),
          COLOR16(GetBValue(bottom) << 8), 0 },
    };
    GRADIENT_RECT mesh { 0, 1 };
    GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

// A font is created and deleted on every call. The previous font is selected back before the
// delete, so the DC never holds a deleted font. `rect` is a copy, so DrawTextW may change it
// freely.
void ShellText(HDC dc, const std::wstring& text, RECT rect, UINT format, COLORREF colour, int points, bool bold)
{
    HFONT font = ShellFont(points, bold);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), -1, &rect, format);
    SelectObject(dc, old);
    DeleteObject(font);
}

std::wstring ShellDoneText()
{
    // The low ten bits of the language id are its primary language. One value picks the translated
    // word; every other language gets "Done".
    return (CurrentProfile().uiLanguage & 0x3FF) == 0x19 ? L"Готово" : L"Done";
}

// Looks up the window under SyncLock; an unknown handle is not a shell window. The message box
// class is not in the list, so message boxes count as ordinary windows.
bool IsShellWindow(HWND window)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    if (!w)
        return false;
    for (const wchar_t* name : { kTaskBarClass, kMenuBarClass, kInputPanelClass, kPopupMenuClass, kWaitClass })
        if (w->className == name)
            return true;
    return false;
}

// The top-level list is copied under the lock and the messages are sent after it is released.
// SendMessageW runs window procedures that may lock again or change the list. IsWindow skips
// windows destroyed meanwhile.
void BroadcastSettingChange(WPARAM code)
{
    std::vector<HWND> targets;
    {
        std::lock_guard lock(SyncLock());
        targets = Windows().topLevel;
    }
    for (HWND window : targets) {
        if (IsWindow(window) && !IsShellWindow(window))
            SendMessageW(window, WM_SETTINGCHANGE, code, 0);
    }
}

void PresentNow()
{
    BackendPresent();
}

// The task bar paints the foreground window's title, so a repaint shows the new one.
void ShellForegroundChanged()
{
    if (HWND bar = TaskBarWindow())
        InvalidateRect(bar, nullptr, FALSE);
}

// Does nothing while a task bar with a live handle exists. Otherwise a new bar spans the screen's
// width at the task bar height.
void StartShell()
{
    ShellState& state = State();
    if (state.taskBar && state.taskBar->Handle())
        return;
    RegisterShellClasses();
    const DeviceProfile& profile = CurrentProfile();
    state.taskBar = std::make_unique<CTaskBar>();
    state.taskBar->Create(kTaskBarClass, L"", WS_VISIBLE, RECT { 0, 0, profile.width, ShellSizes().taskBar });
}

// The shell's own windows are released first, then the input panel and every menu bar. The cursor
// is forgotten, so the next SetCursor returns null as the previous cursor.
void StopShell()
{
    ShellState& state = State();
    state.taskBar.reset();
    state.wait.reset();
    state.cursor = nullptr;
    StopInputPanel();
    DestroyMenuBars();
}

HWND TaskBarWindow()
{
    const ShellState& state = State();
    return state.taskBar ? state.taskBar->Handle() : nullptr;
}

}

// Each flag is tested on its own, so with both hide and show the task bar ends up shown. A missing
// task bar or menu bar is skipped, and TRUE is still returned.
BOOL SHFullScreen(HWND window, DWORD state)
{
    if (!IsWindow(window))
        return FALSE;
    if (HWND bar = TaskBarWindow()) {
        if (state & SHFS_HIDETASKBAR)
            ShowWindow(bar, SW_HIDE);
        if (state & SHFS_SHOWTASKBAR)
            ShowWindow(bar, SW_SHOW);
    }
    if (HWND menuBar = MenuBarOf(window)) {
        if (state & SHFS_SHOWSIPBUTTON)
            SetMenuBarSipButton(menuBar, true);
        if (state & SHFS_HIDESIPBUTTON)
            SetMenuBarSipButton(menuBar, false);
    }
    return TRUE;
}

// Example with a 240×320 profile at 96 dpi: the work area starts at 26. Either SIZEDLG flag also
// takes 26 off the bottom, so the dialog becomes 240×268. FULLSCREENNOMENUBAR alone fills the
// whole 240×294 work area.
BOOL SHInitDialog(SHINITDLGINFO* info)
{
    if (!info || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg))
        return FALSE;
    RECT area = WorkArea();
    if (info->dwFlags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN))
        area.bottom -= ShellSizes().menuBar;
    if (info->dwFlags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR))
        MoveWindow(info->hDlg, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    return TRUE;
}

// Only the system arrow and wait cursors load; any instance or other name gives null.
HCURSOR LoadCursorW(HINSTANCE instance, const WCHAR* name)
{
    if (instance || (name != IDC_ARROW && name != IDC_WAIT))
        return nullptr;
    return CursorHandle(reinterpret_cast<std::uintptr_t>(name));
}

// Only the wait cursor shows the indicator, created on first use as a 40-pixel (scaled) square
// centred on the screen. Any other cursor hides it. Returns the cursor set before.
HCURSOR SetCursor(HCURSOR cursor)
{
    ShellState& state = State();
    const HCURSOR previous = state.cursor;
    state.cursor = cursor;
    const bool wait = cursor == CursorHandle(reinterpret_cast<std::uintptr_t>(IDC_WAIT));
    if (wait) {
        if (!state.wait || !state.wait->Handle()) {
            RegisterShellClasses();
            const DeviceProfile& profile = CurrentProfile();
            const int size = ShellScale(40);
            state.wait = std::make_unique<CWaitIndicator>();
            // Style 0 creates it hidden; it is shown just below.
            state.wait->Create(kWaitClass, L"", 0,
                               RECT { (profile.width - size) / 2, (profile.height - size) / 2, (profile.width + size) / 2,
                                      (profile.height + size) / 2 });
        }
        BringWindowToTop(state.wait->Handle());
        ShowWindow(state.wait->Handle(), SW_SHOW);
        // The caller is about to keep its thread busy: draw it now.
        UpdateWindow(state.wait->Handle());
        PresentNow();
    } else if (state.wait && state.wait->Handle()) {
        ShowWindow(state.wait->Handle(), SW_HIDE);
    }
    return previous;
}
