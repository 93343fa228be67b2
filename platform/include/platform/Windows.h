#pragma once
// Windows and messages of the device.
//
// Every window belongs to the thread that created it, and only that thread runs its window
// procedure. Other threads reach it with SendMessageW (which waits until the owner has
// handled the message: the owner handles such messages inside GetMessageW, PeekMessageW,
// modal loops and waits) or PostMessageW. A message to a window that no longer exists
// returns 0 at once.
//
// All windows are clipped by their children and by the siblings above them, as on the
// phone: painting a window repaints what lies on top of it afterwards.

#include "platform/Gdi.h"

struct HWND__;
using HWND = HWND__*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using ATOM = WORD;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HANDLE hInstance;
    HANDLE hIcon;
    HANDLE hCursor;
    HBRUSH hbrBackground; // WM_ERASEBKGND fills with it; null leaves the background alone
    const WCHAR* lpszMenuName;
    const WCHAR* lpszClassName;
};

// What WM_CREATE carries in lParam.
struct CREATESTRUCTW {
    void* lpCreateParams;
    HANDLE hInstance;
    HANDLE hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const WCHAR* lpszName;
    const WCHAR* lpszClass;
    DWORD dwExStyle;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint; // client coordinates
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE's low word.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;

// ShowWindow.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// SetWindowPos.
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(1);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Get/SetWindowLongW.
constexpr int GWL_STYLE = -16;
constexpr int GWL_ID = -12;
constexpr int GWL_USERDATA = -21;

// PeekMessageW.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Virtual keys.
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_F2 = 0x71;

constexpr WORD LOWORD(std::uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int low, int high) { return LPARAM(DWORD(WORD(low)) | (DWORD(WORD(high)) << 16)); }
constexpr WPARAM MAKEWPARAM(int low, int high) { return WPARAM(DWORD(WORD(low)) | (DWORD(WORD(high)) << 16)); }
// Stylus positions in lParam are signed 16-bit halves.
constexpr int GET_X_LPARAM(LPARAM l) { return short(LOWORD(std::uintptr_t(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return short(HIWORD(std::uintptr_t(l))); }

// ---- Classes and windows --------------------------------------------------------------

// Fails (0) when the class is already registered. The class owns its background brush from
// then on and deletes it when unregistered.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
BOOL UnregisterClassW(const WCHAR* className, HANDLE instance);
// Fills the registered class's procedure and background; FALSE when it is not registered.
BOOL GetClassInfoW(HANDLE instance, const WCHAR* className, WNDCLASSW* windowClass);

// Child windows take `menu` as their identifier. Top-level windows are placed in screen
// coordinates, children in their parent's client coordinates. Sends WM_CREATE; returns null
// when the class is unknown or WM_CREATE returns -1.
HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HANDLE menu, HANDLE instance, void* param);
// Destroys the window and its children (children first receive WM_DESTROY after it),
// each getting WM_DESTROY then WM_NCDESTROY. Only the owner thread may destroy a window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetParent(HWND window);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
// The first visible top-level window of the class (and title, when given), topmost first;
// when the process has none, one of another process of the device (Process.h).
HWND FindWindowW(const WCHAR* className, const WCHAR* windowName);
BOOL SetWindowTextW(HWND window, const WCHAR* text);
int GetWindowTextW(HWND window, WCHAR* text, int size);

BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND window);
// The handle's two low bits are ignored (the phone sets the lowest to bring owned pop-ups
// along); a window of another process is brought forward in that process.
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect); // screen coordinates
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);

LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
// User data as a pointer-sized value (window objects keep `this` here).
LONG_PTR GetWindowUserData(HWND window);
LONG_PTR SetWindowUserData(HWND window, LONG_PTR value);

HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- Messages -------------------------------------------------------------------------

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// TRUE while the calling thread runs the handler of a message another thread sent it
// (and whatever that handler calls).
BOOL InSendMessage();
// A null window posts to the calling thread's queue.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for a message of the calling thread (window and range filters as PeekMessageW).
// Returns 0 for WM_QUIT, else nonzero.
BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last);
// Order: messages sent by other threads (handled here, not returned), posted messages,
// WM_QUIT, WM_PAINT for an invalid window, WM_TIMER for a due timer. `first` = `last` = 0
// takes every message.
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// WM_KEYDOWN of Back, Tab, Return and Escape posts the matching WM_CHAR; printable
// characters arrive as WM_CHAR from the keyboard or the input panel themselves.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exitCode);

// ---- Timers ---------------------------------------------------------------------------

// Driven by the device's tick count, so a fixed device clock fires timers only when the
// test advances it. `callback` must be null. Setting an existing id restarts it.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void* callback);
BOOL KillTimer(HWND window, UINT_PTR id);

// ---- Painting -------------------------------------------------------------------------

// Adds the rectangle (client coordinates; null: all of it) to the window's update area.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_PAINT now when the window has something to paint, and shows the result at once.
BOOL UpdateWindow(HWND window);
// A context on the screen clipped to the update area; WM_ERASEBKGND first when asked.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A context on the window's client area (null: the whole screen); give it back with ReleaseDC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// ---- Modal pages ----------------------------------------------------------------------

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr WPARAM IDOK = 1;
constexpr WPARAM IDCANCEL = 2;

// Runs a nested message loop for `page` until EndDialog: disables `owner` meanwhile,
// sends WM_INITDIALOG (wParam 0, lParam `param`) first, and returns EndDialog's result
// (-1 when the page is destroyed without it). As a dialog does, it asks the window a key
// is for with WM_GETDLGCODE; unless it wants all keys, Enter and Escape become WM_COMMAND
// IDOK and IDCANCEL to the page.
INT_PTR RunModalPage(HWND page, HWND owner, LPARAM param);
BOOL EndDialog(HWND page, INT_PTR result);
// The page's key handling for a message taken from the queue: TRUE when it was an Enter or
// Escape key-down for the page or one of its children that became IDOK or IDCANCEL (then it
// is not to be dispatched).
BOOL IsDialogMessageW(HWND page, MSG* msg);

namespace Device {
// The innermost page RunModalPage runs on the calling thread, or null.
HWND ModalPage();
}
