// Popup menus: the menu objects and the tracking window with its nested loop.

#include "ShellInternal.h"

#include "platform/CWindow.h"
#include "platform/DeviceProfile.h"
#include "platform/Menus.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

using namespace Device;

// A menu handle points to one of these, with items in append order. Owner-drawn items keep the
// caller's pointer value in data instead of text.
struct HMENU__ {
    struct Item {
        UINT flags;
        UINT_PTR id;
        std::wstring text;
        std::uintptr_t data;
    };
    std::vector<Item> items;
};

namespace {

// The number of tracking loops running. PopupMenuTracking reports whether it is above zero, and
// ShellRouteKey then leaves F1, F2 and Back to the popup.
std::atomic<int> g_tracking { 0 };

bool Greyed(const HMENU__::Item& item)
{
    return item.flags & (MF_GRAYED | MF_DISABLED);
}

// The menu on screen while it is tracked.
class CPopupWindow final : public CWindow {
public:
    // Holds one rect per menu item, in order. Step(-1, +1) tries index 0 first, so the first
    // enabled item starts selected, or none if all are greyed.
    CPopupWindow(HMENU menu, HWND owner, std::vector<RECT> rects)
        : m_menu(menu), m_owner(owner), m_rects(std::move(rects))
    {
        m_selected = Step(-1, +1);
    }

    bool Done() const { return m_done; }
    // The chosen command, 0 for none.
    UINT_PTR Result() const { return m_result; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: return OnPaint();
        // Up and Down move the selection, and Enter chooses it (nothing when no item is selected).
        // Escape, F1 and F2 close the menu with no command.
        case WM_KEYDOWN:
            switch (wParam) {
            case VK_UP: Select(Step(m_selected, -1)); break;
            case VK_DOWN: Select(Step(m_selected, +1)); break;
            case VK_RETURN: Choose(m_selected); break;
            case VK_ESCAPE:
            case VK_F1:
            case VK_F2: Finish(0); break;
            default: break;
            }
            return 0;
        case WM_LBUTTONDOWN: {
            // With capture on the popup, a press outside it still arrives here and closes the
            // menu. A press on the frame or a greyed item clears the selection instead.
            const int hit = HitTest(lParam);
            if (hit == kOutside)
                Finish(0);
            else
                Select(Enabled(hit) ? hit : -1);
            return 0;
        }
        case WM_MOUSEMOVE: {
            const int hit = HitTest(lParam);
            Select(hit >= 0 && Enabled(hit) ? hit : -1);
            return 0;
        }
        case WM_LBUTTONUP: {
            const int hit = HitTest(lParam);
            // Releasing over any enabled item chooses it, so press-drag-release works as well as a
            // tap.
            if (hit >= 0 && Enabled(hit))
                Choose(hit);
            return 0;
        }
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }

private:
    // Distinct from -1, which means inside the popup but on no item, such as the frame.
    static constexpr int kOutside = -2;

    bool Enabled(int index) const
    {
        return index >= 0 && index < int(m_rects.size()) && !Greyed(m_menu->items[size_t(index)]);
    }

    // The next enabled item from `from` in `direction`, wrapping; -1 when none is enabled.
    int Step(int from, int direction) const
    {
        const int count = int(m_rects.size());
        for (int n = 1; n <= count; ++n) {
            // Adding 2·count keeps the sum non-negative before the final modulo. For example, with
            // count 3, from 2 forward gives 0. From -1 backward starts at 0 and gives (0 − 1 + 6)
            // % 3 = 2, the last item. With no items the loop never runs.
            const int index = ((from < 0 && direction < 0 ? 0 : from) + direction * n % count + count * 2) % count;
            if (Enabled(index))
                return index;
        }
        return -1;
    }

    int HitTest(LPARAM lParam) const
    {
        const POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        for (size_t i = 0; i < m_rects.size(); ++i)
            if (PtInRect(&m_rects[i], point))
                return int(i);
        RECT client;
        GetClientRect(Handle(), &client);
        return PtInRect(&client, point) ? -1 : kOutside;
    }

    void Select(int index)
    {
        // Only the old and new rows are repainted. -1 has no row and is skipped.
        if (index == m_selected)
            return;
        for (int i : { m_selected, index })
            if (i >= 0)
                InvalidateRect(Handle(), &m_rects[size_t(i)], FALSE);
        m_selected = index;
    }

    void Choose(int index)
    {
        if (Enabled(index))
            Finish(m_menu->items[size_t(index)].id);
    }

    void Finish(UINT_PTR result)
    {
        // Only records the result. The tracking loop checks Done after each dispatched message and
        // then ends.
        m_result = result;
        m_done = true;
    }

    LRESULT OnPaint()
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT client;
        GetClientRect(Handle(), &client);
        // The black fill shows through as the one-pixel frame around the item rects.
        ShellFill(dc, client, RGB(0, 0, 0));
        for (size_t i = 0; i < m_rects.size(); ++i) {
            const HMENU__::Item& item = m_menu->items[i];
            const bool selected = int(i) == m_selected;
            // Owner-drawn items are painted by the owner through WM_DRAWITEM. The menu handle is
            // passed as hwndItem, along with the selected and greyed state, and nothing else is
            // drawn for them.
            if (item.flags & MF_OWNERDRAW) {
                DRAWITEMSTRUCT draw { ODT_MENU, 0, UINT(item.id), ODA_DRAWENTIRE,
                                      UINT((selected ? ODS_SELECTED : 0) | (Greyed(item) ? ODS_GRAYED : 0)),
                                      reinterpret_cast<HWND>(m_menu), dc, m_rects[i], item.data };
                SendMessageW(m_owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
                continue;
            }
            ShellFill(dc, m_rects[i], selected ? RGB(40, 80, 150) : RGB(255, 255, 255));
            RECT text = m_rects[i];
            InflateRect(&text, -ShellScale(8), 0);
            const COLORREF ink = Greyed(item) ? RGB(127, 127, 127) : selected ? RGB(255, 255, 255) : RGB(0, 0, 0);
            ShellText(dc, item.text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, ink, 9, false);
        }
        EndPaint(Handle(), &paint);
        return 0;
    }

    HMENU m_menu;
    HWND m_owner;
    std::vector<RECT> m_rects;
    int m_selected { -1 };
    bool m_done { false };
    UINT_PTR m_result { 0 };
};

// Item sizes: the owner's answer for owner-drawn items, the text's for the others.
std::vector<SIZE> MeasureItems(HMENU menu, HWND owner)
{
    std::vector<SIZE> sizes;
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = ShellFont(9, false);
    HGDIOBJ old = SelectObject(dc, font);
    for (const HMENU__::Item& item : menu->items) {
        if (item.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT measure { ODT_MENU, 0, UINT(item.id), 0, 0, item.data };
            SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            sizes.push_back(SIZE { LONG(measure.itemWidth), LONG(measure.itemHeight) });
        } else {
            SIZE text {};
            GetTextExtentPoint32W(dc, item.text.c_str(), int(item.text.size()), &text);
            sizes.push_back(SIZE { text.cx + ShellScale(16), ShellScale(22) });
        }
    }
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return sizes;
}

// Centre alignment wins over far alignment. The clamp keeps the box on screen, and a box wider
// than the limit starts at 0. For example, at 200, size 100, limit 240: far gives 100, and centre
// gives 150, clamped to 140.
int Aligned(int at, int size, bool centre, bool far, int limit)
{
    const int start = centre ? at - size / 2 : far ? at - size : at;
    return std::clamp(start, 0, std::max(0, limit - size));
}

}

namespace Device {

bool PopupMenuTracking()
{
    return g_tracking.load() > 0;
}

}

HMENU CreatePopupMenu()
{
    // The returned pointer is the handle, and DestroyMenu deletes it.
    return new HMENU__;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, const WCHAR* item)
{
    if (!menu)
        return FALSE;
    HMENU__::Item entry { flags, id, L"", 0 };
    // For an owner-drawn item, the item argument is kept as item data rather than read as text.
    // Null text becomes empty.
    if (flags & MF_OWNERDRAW)
        entry.data = reinterpret_cast<std::uintptr_t>(item);
    else if (item)
        entry.text = item;
    menu->items.push_back(std::move(entry));
    return TRUE;
}

// Matches by position or by command id. Only the grey and disabled bits of the first match change,
// and their previous value is returned. A null menu or no match gives 0xFFFFFFFF.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    if (!menu)
        return 0xFFFFFFFFu;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        HMENU__::Item& entry = menu->items[i];
        if ((flags & MF_BYPOSITION) ? i != item : entry.id != item)
            continue;
        const DWORD previous = entry.flags & (MF_GRAYED | MF_DISABLED);
        entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
        return previous;
    }
    return 0xFFFFFFFFu;
}

BOOL DestroyMenu(HMENU menu)
{
    delete menu;
    // Deleting null does nothing, and FALSE is returned for it.
    return menu != nullptr;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS*)
{
    // Fails on a null or empty menu, or an owner that is not a window.
    if (!menu || menu->items.empty() || !IsWindow(owner))
        return FALSE;
    const std::vector<SIZE> sizes = MeasureItems(menu, owner);
    int width = 0;
    int height = 0;
    for (const SIZE& size : sizes) {
        width = std::max<int>(width, size.cx);
        height += size.cy;
    }
    // A one-pixel frame round the items.
    std::vector<RECT> rects;
    // Items stack from y 1 at x 1, all as wide as the widest item. The extra 2 added below leaves
    // a one-pixel border on each side.
    int top = 1;
    for (const SIZE& size : sizes) {
        rects.push_back(RECT { 1, top, 1 + width, top + size.cy });
        top += size.cy;
    }
    width += 2;
    height += 2;
    const DeviceProfile& profile = CurrentProfile();
    const int left = Aligned(x, width, flags & TPM_CENTERALIGN, flags & TPM_RIGHTALIGN, profile.width);
    const int upper = Aligned(y, height, flags & TPM_VCENTERALIGN, flags & TPM_BOTTOMALIGN, profile.height);

    CWindow::RegisterWindowClass(kPopupMenuClass);
    CPopupWindow popup(menu, owner, std::move(rects));
    if (!popup.Create(kPopupMenuClass, L"", WS_VISIBLE, RECT { left, upper, left + width, upper + height }))
        return FALSE;
    // The count goes up only after Create succeeds, so a failed popup leaves it unchanged.
    ++g_tracking;
    const HWND focus = GetFocus();
    SetFocus(popup.Handle());
    // Focus sends keys to the popup, and capture sends every click to it, even outside its rect,
    // which HitTest reports as kOutside.
    SetCapture(popup.Handle());
    bool quit = false;
    int quitCode = 0;
    MSG msg {};
    // The loop runs until a choice or cancel, or until the popup's window is gone. WM_QUIT stops
    // it, and it is posted again after cleanup so the enclosing loop still quits.
    while (!popup.Done() && popup.Handle()) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            quit = true;
            quitCode = int(msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The result is read before Destroy.
    const UINT_PTR chosen = popup.Result();
    if (GetCapture() == popup.Handle())
        ReleaseCapture();
    popup.Destroy();
    if (IsWindow(focus))
        SetFocus(focus);
    --g_tracking;
    if (quit)
        PostQuitMessage(quitCode);
    // With TPM_RETURNCMD, the command id is returned, 0 for none. Otherwise a choice is posted as
    // WM_COMMAND, and TRUE is returned even when nothing was chosen.
    if (flags & TPM_RETURNCMD)
        return BOOL(chosen);
    if (chosen)
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(int(chosen), 0), 0);
    return TRUE;
}
