// The message box: a full-screen page with caption, icon and text, closed by Done.

#include "ShellInternal.h"

#include "platform/CWindow.h"
#include "platform/Controls.h"

#include <algorithm>
#include <cmath>

using namespace Device;

namespace {

// Fills the shape row by row: half its width at each row of a circle or a triangle.
void FillShape(HDC dc, const RECT& box, bool triangle, COLORREF colour)
{
    // For example, size 32 gives r 16. A triangle's half-width grows as (row + 1) · 16 / 32, from
    // 0 at the top row to 16 at the bottom, so the apex points up. For a circle, row 0 has dy
    // -15.5 and half round(√(256 − 240.25)) = 4.
    const int size = box.right - box.left;
    const double r = size / 2.0;
    for (int row = 0; row < size; ++row) {
        const double dy = row + 0.5 - r;
        const int half = triangle ? int((row + 1) * r / size) : int(std::sqrt(std::max(0.0, r * r - dy * dy)) + 0.5);
        const int centre = box.left + size / 2;
        ShellFill(dc, RECT { centre - half, box.top + row, centre + half, box.top + row + 1 }, colour);
    }
}

// Icon values other than the four handled, 0 included, draw nothing.
void PaintIcon(HDC dc, const RECT& box, UINT icon)
{
    switch (icon) {
    case MB_ICONEXCLAMATION:
        FillShape(dc, box, true, RGB(240, 190, 20));
        // The "!" is lowered by a fifth of the box so it sits in the wider lower part of the
        // triangle.
        ShellText(dc, L"!", RECT { box.left, box.top + (box.bottom - box.top) / 5, box.right, box.bottom },
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE, RGB(0, 0, 0), 12, true);
        break;
    case MB_ICONERROR:
        FillShape(dc, box, false, RGB(200, 30, 30));
        ShellText(dc, L"×", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE, RGB(255, 255, 255), 14, true);
        break;
    case MB_ICONQUESTION:
    case MB_ICONINFORMATION:
        FillShape(dc, box, false, RGB(30, 90, 200));
        ShellText(dc, icon == MB_ICONQUESTION ? L"?" : L"i", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                  RGB(255, 255, 255), 14, true);
        break;
    default: break;
    }
}

// A full-page window that paints the copied caption, text and icon. It ends its modal run when it
// receives IDOK or IDCANCEL.
class CMessagePage final : public CWindow {
public:
    CMessagePage(std::wstring text, std::wstring caption, UINT icon)
        : m_text(std::move(text)), m_caption(std::move(caption)), m_icon(icon)
    {
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: return OnPaint();
        case WM_COMMAND:
            // Done, the action key and Back all close it.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
                EndDialog(Handle(), IDOK);
            return 0;
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }

private:
    LRESULT OnPaint()
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT client;
        GetClientRect(Handle(), &client);
        ShellFill(dc, client, RGB(255, 255, 255));
        const int margin = ShellScale(8);
        // The caption band is 26 scaled pixels high, with a one-pixel rule under it in the caption
        // colour.
        const int captionHeight = ShellScale(26);
        RECT caption { margin, 0, client.right - margin, captionHeight };
        ShellText(dc, m_caption, caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                  RGB(0, 40, 120), 10, true);
        ShellFill(dc, RECT { 0, captionHeight, client.right, captionHeight + 1 }, RGB(0, 40, 120));
        int left = margin;
        const int top = captionHeight + ShellScale(12);
        // With an icon, the text starts to its right, one margin past the 32-pixel icon.
        if (m_icon) {
            const int size = ShellScale(32);
            PaintIcon(dc, RECT { margin, top, margin + size, top + size }, m_icon);
            left += size + margin;
        }
        ShellText(dc, m_text, RECT { left, top, client.right - margin, client.bottom - margin },
                  DT_LEFT | DT_WORDBREAK | DT_NOPREFIX, RGB(0, 0, 0), 9, false);
        EndPaint(Handle(), &paint);
        return 0;
    }

    std::wstring m_text;
    std::wstring m_caption;
    UINT m_icon;
};

}

// Only the icon bits of type are kept. Button choices are ignored and the result is always IDOK,
// or 0 if the page cannot be created. Null text or caption becomes empty.
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type)
{
    CWindow::RegisterWindowClass(kMessageBoxClass);
    CMessagePage page(text ? text : L"", caption ? caption : L"", type & MB_ICONMASK);
    RECT area = WorkArea();
    // The page stops above the bar's height so the Done bar below it stays visible.
    area.bottom -= ShellSizes().menuBar;
    if (!page.Create(kMessageBoxClass, caption ? caption : L"", WS_VISIBLE, area))
        return 0;
    std::vector<MenuKey> keys(2);
    // The left slot stays empty, so Done is the right key (F2). Its IDOK command reaches the
    // page's WindowProc, which ends the modal run.
    keys[0].present = false;
    keys[1] = MenuKey { UINT(IDOK), ShellDoneText(), true };
    HWND bar = CreateKeyBar(page.Handle(), std::move(keys), false, true);
    // Focus is saved before the modal run and restored after it, if that window still exists.
    const HWND focus = GetFocus();
    RunModalPage(page.Handle(), owner, 0);
    if (bar)
        DestroyWindow(bar);
    if (IsWindow(focus))
        SetFocus(focus);
    return IDOK;
}
