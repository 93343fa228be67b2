#pragma once
// Popup menus: built item by item, tracked over the screen until the user chooses an item
// (Up, Down and the action key, or the stylus) or leaves it (Back, or a tap outside).
// Owner-drawn items are measured and drawn by the owner window (WM_MEASUREITEM and
// WM_DRAWITEM). Greyed items are drawn but can be neither selected nor chosen.
//
// A menu belongs to the thread that tracks it; TrackPopupMenuEx runs a nested message loop.

#include "platform/Windows.h"

struct HMENU__;
using HMENU = HMENU__*;

// Item flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002; // treated as greyed
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;

HMENU CreatePopupMenu();
// `item` is the text of a string item, or the item data (any pointer-sized value) that
// WM_MEASUREITEM and WM_DRAWITEM carry for an owner-drawn one.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, const WCHAR* item);
// MF_GRAYED or MF_ENABLED, by command or position; returns the previous state, or
// 0xFFFFFFFF when there is no such item.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL DestroyMenu(HMENU menu);

// Alignment of the menu to (x, y): horizontally left (x is its left edge), centre or right;
// vertically top (y is its top), centre or bottom. The menu is kept on the screen.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
// Return the chosen command (0: none) instead of posting WM_COMMAND to the owner.
constexpr UINT TPM_RETURNCMD = 0x0100;

struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude; // ignored
};

// Shows the menu and returns when it closes: with TPM_RETURNCMD the chosen command (0 when
// none), otherwise TRUE after posting WM_COMMAND (the command) to `owner` for a choice.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);

// Owner-draw.
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT ODT_MENU = 1;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;

// Sent once per owner-drawn item before the menu shows; the owner fills the size.
struct MEASUREITEMSTRUCT {
    UINT CtlType; // ODT_MENU
    UINT CtlID;   // 0
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    std::uintptr_t itemData;
};

// Sent for each owner-drawn item whenever it is painted; hDC is valid only meanwhile.
struct DRAWITEMSTRUCT {
    UINT CtlType; // ODT_MENU
    UINT CtlID;   // 0
    UINT itemID;
    UINT itemAction; // ODA_*
    UINT itemState;  // ODS_*
    HWND hwndItem;   // the menu, as a handle
    HDC hDC;
    RECT rcItem;
    std::uintptr_t itemData;
};
