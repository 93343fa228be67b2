#pragma once
// The device's standard controls: the message box (a full-screen page with a Done key) and
// the single-line text box ("EDIT" windows).

#include "platform/Windows.h"

// ---- Message box ----------------------------------------------------------------------

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_ICONMASK = 0x000000F0;

// Shows the caption, the icon and the word-wrapped text on a page over the work area, with
// Done as the right soft key, and returns IDOK when Done (or the action key, or Back) closes
// it. Only MB_OK with an icon is offered. Runs a nested message loop; `owner` is disabled
// meanwhile.
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);

// ---- Text box -------------------------------------------------------------------------

// The class name of text boxes: CreateWindowExW(0, WC_EDITW, text, WS_CHILD | ..., id).
inline constexpr const WCHAR* WC_EDITW = L"EDIT";

// Styles.
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
// Accepts only digits as they are typed, and the characters EM_SETNUMERICCHARS adds.
constexpr DWORD ES_NUMBER = 0x2000;

// Notifications to the parent: WM_COMMAND, wParam = MAKEWPARAM(id, code), lParam = the box.
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
// The text changed: typed, deleted, or set with SetWindowTextW.
constexpr WORD EN_CHANGE = 0x0300;

constexpr UINT WM_SETFONT = 0x0030;
// Selection and caret: EM_SETSEL (wParam start, lParam end; the caret goes to the end).
constexpr UINT EM_SETSEL = 0x00B1;
// Our own message: the characters besides the digits an ES_NUMBER box accepts (lParam a
// terminated wide string, copied; null: digits only). Backspace always edits.
constexpr UINT EM_SETNUMERICCHARS = WM_USER + 0x0E01;
