#pragma once
// The phone's shell around a program: the task bar at the top of the screen (the active
// program's title and the local time), the soft-key menu bar at the bottom (two keys built
// from a menu resource, the input-panel button between them), the work area between them
// that a program's frame is sized to, full-screen pages, and the wait cursor.
//
// Layout on a 480 × 640 screen at 192 dpi (sizes are given at 96 dpi and scaled):
//   task bar   y [0, 52)      26 px at 96 dpi
//   work area  y [52, 640)    what SystemParametersInfoW(SPI_GETWORKAREA) answers
//   menu bar   y [588, 640)   26 px at 96 dpi, over the bottom of the work area
//   input panel y [428, 588)  80 px at 96 dpi, above the menu bar while it is shown
//
// Soft keys: F1 and F2 (the phone's left and right soft keys) and taps on a key send
// WM_COMMAND with the key's identifier to the bar's owner; they act on the topmost visible
// bar. Shell windows belong to the thread that makes them (the window thread).

#include "platform/Resources.h"
#include "platform/Windows.h"

// ---- Screen layout --------------------------------------------------------------------

// SystemParametersInfoW: the work area (RECT*), the screen below the task bar.
constexpr UINT SPI_GETWORKAREA = 48;

namespace Device {

// Heights in pixels of this device (the 96-dpi sizes scaled by its dots per inch).
struct ShellMetrics {
    int taskBar;    // 26 at 96 dpi
    int menuBar;    // 26 at 96 dpi
    int inputPanel; // 80 at 96 dpi
};
ShellMetrics ShellSizes();
RECT WorkArea();

// Shows the task bar (on the calling thread, which becomes the shell's). The program calls
// it once after opening the display; StopShell removes every shell window (tests).
void StartShell();
void StopShell();
// The task bar window, null before StartShell.
HWND TaskBarWindow();

}

// ---- Menu bars ------------------------------------------------------------------------

struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;  // the owner: it receives the bar's commands
    DWORD dwFlags;    // SHCMBF_*
    UINT nToolBarId;  // the menu resource
    HINSTANCE hInstRes; // the resource module (null: the program's own)
    int nBmpId;       // unused
    int cBmpImages;   // unused
    HWND hwndMB;      // out: the bar
    COLORREF clrBk;   // unused
};

constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;      // no keys: nToolBarId is ignored
constexpr DWORD SHCMBF_HIDDEN = 0x0002;        // created hidden
constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004; // no input-panel button
constexpr DWORD SHCMBF_COLORBK = 0x0008;       // accepted, ignored
constexpr DWORD SHCMBF_HMENU = 0x0010;         // nToolBarId names a menu resource

// Creates the bar at the bottom of the screen, above the windows made before it. False when
// the menu resource is missing.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);

// Messages to a bar.
constexpr UINT SHCMBM_OVERRIDEKEY = WM_USER + 403;
// The bar's menu (HMENU, Menus.h): one item per key, valid while the bar lives.
constexpr UINT SHCMBM_GETMENU = WM_USER + 402;
// wParam for SHCMBM_OVERRIDEKEY: the Back key.
constexpr WPARAM VK_TBACK = VK_ESCAPE;
// lParam = MAKELPARAM(mask, value) of these: NODEFAULT stops the key's own action,
// NOTIFY sends the owner WM_HOTKEY on its press and its release.
constexpr WORD SHMBOF_NODEFAULT = 0x0001;
constexpr WORD SHMBOF_NOTIFY = 0x0002;
// WM_HOTKEY from an overridden key: lParam = MAKELPARAM(modifiers, VK_TBACK); a release
// carries MOD_KEYUP among the modifiers.
constexpr WORD MOD_KEYUP = 0x1000;

// Soft-key state, as a tool bar's buttons: TB_SETBUTTONINFO (wParam the command, or the
// key's index 0/1 with TBIF_BYINDEX; lParam TBBUTTONINFO*), TB_ENABLEBUTTON and
// TB_HIDEBUTTON (wParam the command, lParam TRUE/FALSE).
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
constexpr UINT TB_SETBUTTONINFO = WM_USER + 64;
constexpr DWORD TBIF_STATE = 0x0004;
constexpr DWORD TBIF_TEXT = 0x0002;
constexpr DWORD TBIF_BYINDEX = 0x80000000u;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;

struct TBBUTTONINFO {
    UINT cbSize;
    DWORD dwMask;
    int idCommand;
    int iImage;
    BYTE fsState;
    BYTE fsStyle;
    WORD cx;
    std::uintptr_t lParam;
    WCHAR* pszText; // with TBIF_TEXT: the key's new text
    int cchText;
};

// ---- Full screen and pages ------------------------------------------------------------

// SHFullScreen states.
constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004; // on the bar the window owns
constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
constexpr DWORD SHFS_SHOWSTARTICON = 0x0010; // accepted, nothing to show
constexpr DWORD SHFS_HIDESTARTICON = 0x0020;
BOOL SHFullScreen(HWND window, DWORD state);

struct SHINITDLGINFO {
    DWORD dwMask; // SHIDIM_FLAGS
    HWND hDlg;
    DWORD dwFlags; // SHIDIF_*
};
constexpr DWORD SHIDIM_FLAGS = 0x0001;
constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;         // accepted: pages bring their own bar
constexpr DWORD SHIDIF_SIZEDLG = 0x0002;            // the work area less the menu bar
constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;  // the same
constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010; // the whole work area
// Sizes a page to the work area for a full-screen page.
BOOL SHInitDialog(SHINITDLGINFO* info);

// ---- The wait cursor ------------------------------------------------------------------

struct HCURSOR__;
using HCURSOR = HCURSOR__*;
inline const WCHAR* const IDC_ARROW = reinterpret_cast<const WCHAR*>(std::uintptr_t(32512));
inline const WCHAR* const IDC_WAIT = reinterpret_cast<const WCHAR*>(std::uintptr_t(32514));
// Only the system cursors (`instance` null): IDC_ARROW and IDC_WAIT.
HCURSOR LoadCursorW(HINSTANCE instance, const WCHAR* name);
// The wait cursor shows the shell's busy indicator in the middle of the screen at once
// (even while the caller keeps its thread busy); any other cursor, or null, removes it.
// Returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
