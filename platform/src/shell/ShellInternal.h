#pragma once
// What the shell's files share, and the few hooks the window system calls into the shell.

#include "platform/Shell.h"
#include "platform/Text.h"

#include <string>
#include <vector>

namespace Device {

// Hooks, called by the window system and the input.
// A soft key or Back pressed by the user: true when the shell took it (to the topmost bar).
bool ShellRouteKey(WPARAM key, bool down);
// The foreground window changed: the task bar shows the new title.
void ShellForegroundChanged();

// Windows of other processes (Process.cpp), and this process's own (Windows.cpp).
HWND FindLocalWindow(const WCHAR* className, const WCHAR* windowName);
HWND FindRemoteWindow(const WCHAR* className, const WCHAR* windowName);
bool IsRemoteWindow(HWND window);
BOOL RemoteSetForeground(HWND window);

// Window class names of the shell's own windows.
inline constexpr const wchar_t* kTaskBarClass = L"HvTaskBar";
inline constexpr const wchar_t* kMenuBarClass = L"HvMenuBar";
inline constexpr const wchar_t* kInputPanelClass = L"HvInputPanel";
inline constexpr const wchar_t* kPopupMenuClass = L"HvPopupMenu";
inline constexpr const wchar_t* kWaitClass = L"HvWaitCursor";
inline constexpr const wchar_t* kMessageBoxClass = L"HvMessageBox";

bool IsShellWindow(HWND window);

// A 96-dpi length on this screen.
int ShellScale(int pixels96);
// The shell's text in `points` (system face); the caller deletes it.
HFONT ShellFont(int points, bool bold);
// A vertical two-colour gradient over `rect`.
void ShellGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom);
void ShellFill(HDC dc, const RECT& rect, COLORREF colour);
// Text in one line (or word-wrapped with DT_WORDBREAK) in a colour and size.
void ShellText(HDC dc, const std::wstring& text, RECT rect, UINT format, COLORREF colour, int points, bool bold);
// "Done" in the UI language of the device.
std::wstring ShellDoneText();

// The input panel's rectangle on screen (whether shown or not), and whether it is shown.
RECT InputPanelRect();
bool InputPanelShown();
// Toggles the panel (the bar's input-panel button).
void ToggleInputPanel();
// Sends WM_SETTINGCHANGE (wParam `code`) to every top-level window but the shell's.
void BroadcastSettingChange(WPARAM code);
// Topmost visible menu bar, null when none.
HWND TopMenuBar();
// The bar owned by `owner`, null when none.
HWND MenuBarOf(HWND owner);
// A bar with the given keys (left first) for `owner`.
HWND CreateKeyBar(HWND owner, std::vector<MenuKey> keys, bool sipButton, bool visible);
// Destroys every bar (the shell stops).
void DestroyMenuBars();
// Shows or hides the input-panel button of a bar.
void SetMenuBarSipButton(HWND bar, bool show);
// Shows what changed on screen now (for windows painted outside the message loop).
void PresentNow();
// Whether a popup menu is being tracked (soft keys then belong to it).
bool PopupMenuTracking();

}
