/*
 * Builds a system popup menu from the stored entries each time it is shown, with every item
 * owner-drawn and its string id carried as the item data. While TrackPopupMenuEx runs, g_tracking
 * points at the menu being shown, so the owner's WM_MEASUREITEM and WM_DRAWITEM, passed to
 * OwnerDraw, reach that menu's Measure and Draw. The font is picked once and cached for every
 * later measure and draw.
 */
#include "CPopupMenu.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"

#include "CAppFonts.h"
#include "DeviceFlags.h"
#include "Scale.h"

#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/Text.h"

#include <algorithm>

void CPopupMenu::Add(WORD command, UINT text, bool enabled)
{
    m_entries.push_back({ command, text, enabled });
}

namespace {

// The menu whose Track call is running, or null outside any.
const CPopupMenu* g_tracking = nullptr;
// Room left and right of an entry's text.
int Margin()
{
    return ScaleX(8);
}

}

WORD CPopupMenu::Track(HWND owner)
{
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    // The point is horizontally centred at the top of the soft-key bar, and the menu is
    // bottom-aligned to it.
    const int y = GetSystemMetrics(SM_CYSCREEN) - Device::ShellSizes().menuBar;
    HMENU menu = CreatePopupMenu();
    for (const Entry& entry : m_entries)
        AppendMenuW(menu, MF_OWNERDRAW | (entry.enabled ? MF_ENABLED : MF_GRAYED), entry.command,
                    reinterpret_cast<const WCHAR*>(std::uintptr_t(entry.text)));
    // The previous tracked menu is saved and restored afterwards, so a nested Track leaves the
    // outer menu current again.
    const CPopupMenu* outer = g_tracking;
    g_tracking = this;
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND, and 0 when
    // the menu is dismissed.
    const int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_BOTTOMALIGN | TPM_CENTERALIGN, x, y, owner, nullptr);
    g_tracking = outer;
    DestroyMenu(menu);
    return WORD(chosen);
}

LRESULT CPopupMenu::OwnerDraw(UINT message, LPARAM lParam)
{
    if (!g_tracking)
        return FALSE;
    if (message == WM_MEASUREITEM)
        g_tracking->Measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    else
        g_tracking->Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
}

int CPopupMenu::WidestText(HFONT font) const
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    int widest = 0;
    for (const Entry& entry : m_entries) {
        const std::wstring text = LoadText(entry.text);
        RECT r { 0, 0, 0, 0 };
        DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        // DT_CALCRECT only sets the rectangle from the text's extent and draws nothing.
        widest = std::max<int>(widest, r.right - r.left);
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return widest;
}

HFONT CPopupMenu::Font() const
{
    // m_font is mutable so that the const Measure and Draw can cache the choice here.
    if (m_font)
        return m_font;
    // The 10-point font, or a smaller one where the widest entry would not fit the screen
    // (the phone edition's narrow, dense screen).
    const CAppFonts& fonts = CAppFonts::Instance();
    m_font = fonts.Regular8();
    // Tries 10-point and then 9-point, keeping the first whose widest entry plus both margins fits
    // the screen width. If neither fits, the 8-point font stays.
    for (HFONT font : { fonts.Regular10(), fonts.Regular9() }) {
        if (WidestText(font) + 2 * Margin() <= GetSystemMetrics(SM_CXSCREEN)) {
            m_font = font;
            break;
        }
    }
    return m_font;
}

void CPopupMenu::Measure(MEASUREITEMSTRUCT& item) const
{
    // At scale 1, text 150 wide plus 2×8 of margin gives 166, which is raised to 200. Text 400
    // wide on a 240-wide screen gives 416, which the next line cuts to 240.
    const int width = std::max(WidestText(Font()) + 2 * Margin(), ScaleX(200));
    item.itemWidth = UINT(std::min(width, GetSystemMetrics(SM_CXSCREEN)));
    item.itemHeight = UINT(ScaleY(IsPocketPC() ? 30 : 20));
}

void CPopupMenu::Draw(const DRAWITEMSTRUCT& item) const
{
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    const bool selected = item.itemState & ODS_SELECTED;
    const bool greyed = item.itemState & ODS_GRAYED;
    // The selected entry is drawn over the theme's highlight strip, sized to the item, and any
    // other entry is filled white.
    if (selected) {
        CAppSettings::Instance().HighlightStrip(r.right - r.left, r.bottom - r.top).Blit(dc, r.left, r.top);
    } else {
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &r, white);
        DeleteObject(white);
    }
    SetBkMode(dc, TRANSPARENT);
    // Greyed is tested first, so a greyed entry stays grey even while selected.
    SetTextColor(dc, greyed ? COLORREF(0x7F7F7F) : selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, Font());
    const std::wstring text = LoadText(UINT(item.itemData));
    RECT textRect = r;
    // DT_END_ELLIPSIS cuts text that still overflows, which the screen-width cap in Measure can
    // cause.
    DrawTextW(dc, text.c_str(), -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    // A one-pixel black line along each item's bottom edge separates the entries.
    const RECT line { r.left, r.bottom - 1, r.right, r.bottom };
    FillRect(dc, &line, black);
    DeleteObject(black);
}
