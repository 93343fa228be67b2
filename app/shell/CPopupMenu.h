#pragma once
// The program's themed popup menu: owner-drawn entries (string-table texts) over white,
// the selected one over the theme's highlight strip, greyed ones in grey, a black line
// under each. Built fresh for each showing; the owner window passes WM_MEASUREITEM and
// WM_DRAWITEM on to OwnerDraw (CPage does so for its pages). For the window thread.

#include "platform/Gdi.h"
#include "platform/Menus.h"

#include <vector>

class CPopupMenu {
public:
    void Add(WORD command, UINT text, bool enabled = true);
    // Shows the menu centred over the soft-key bar (bottom-aligned at the bar's top) and
    // returns the chosen command, 0 when none.
    WORD Track(HWND owner);
    // For the owner's WM_MEASUREITEM and WM_DRAWITEM: the menu being tracked measures or
    // draws its entry. Returns TRUE.
    static LRESULT OwnerDraw(UINT message, LPARAM lParam);

    // Every entry is as wide as the widest text needs (at least ScaleX(200), at most the
    // screen) and ScaleY(30) high on the touch-screen edition, ScaleY(20) otherwise. The
    // text is 10-point, or smaller where that would not fit the screen.
    void Measure(MEASUREITEMSTRUCT& item) const;
    void Draw(const DRAWITEMSTRUCT& item) const;

private:
    struct Entry {
        WORD command;
        UINT text;
        bool enabled;
    };
    int WidestText(HFONT font) const;
    HFONT Font() const;

    std::vector<Entry> m_entries;
    mutable HFONT m_font { nullptr }; // chosen at the first measure
};
