// Soft-key menu bars: two keys from a menu resource, the input-panel button between them,
// the Back key override.

#include "ShellInternal.h"

#include "Sync.h"
#include "WindowTable.h"

#include "platform/CWindow.h"
#include "platform/DeviceProfile.h"
#include "platform/Menus.h"
#include "platform/Threads.h"

#include <algorithm>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

using namespace Device;

namespace {

// Index of the input-panel button in the same numbering as the two keys (0 and 1). Area, HitTest,
// Act, OnPaint and m_pressed all use this shared numbering.
constexpr int kSipButton = 2;

// A bar window with up to two soft keys and an optional input-panel button between them. Touch and
// routed F1/F2 presses both go through m_pressed and Act, and each chosen key is posted to the
// owner as WM_COMMAND.
class CMenuBar final : public CWindow {
public:
    // Only the first two entries of keys are read. A missing entry, or one marked not present,
    // leaves its Key at the defaults (not present), so it is never drawn or hit. Each present key
    // starts enabled and visible, and its command is appended to m_menu so that SHCMBM_GETMENU can
    // hand the commands out.
    CMenuBar(HWND owner, std::vector<MenuKey> keys, bool sipButton)
        : m_owner(owner), m_sipButton(sipButton)
    {
        for (size_t i = 0; i < 2; ++i) {
            if (i < keys.size() && keys[i].present) {
                m_keys[i] = Key { keys[i].id, keys[i].text, true, true, false };
                AppendMenuW(m_menu, MF_STRING, keys[i].id, keys[i].text.c_str());
            }
        }
    }
    ~CMenuBar() override
    {
        // The window is destroyed before its menu handle is freed.
        Destroy();
        DestroyMenu(m_menu);
    }

    HWND Owner() const { return m_owner; }
    // Atomic because ShellRouteKey reads it outside this window's message handling, right after
    // posting a key.
    bool BackOverridden() const { return m_backNoDefault.load(); }
    void SetSipButton(bool show)
    {
        m_sipButton = show;
        // Repainting is enough: SipWidth reads the flag, so the key areas widen or narrow on the
        // next paint and hit test.
        InvalidateRect(Handle(), nullptr, FALSE);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        // OnPaint fills the whole client area, so the background erase is skipped.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: return OnPaint();
        case WM_KEYDOWN: return OnKey(wParam, true);
        case WM_KEYUP: return OnKey(wParam, false);
        case WM_LBUTTONDOWN:
            // Capture makes the button-up arrive even when the pointer leaves the bar. A key acts
            // only when press and release hit the same area. For example, a press on key 0
            // released over the input-panel button (2) does nothing. A press and release outside
            // every area give -1, which Act ignores.
            SetCapture(Handle());
            m_pressed = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            InvalidateRect(Handle(), nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            const int hit = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            const int pressed = m_pressed;
            m_pressed = -1;
            ReleaseCapture();
            InvalidateRect(Handle(), nullptr, FALSE);
            if (hit == pressed)
                Act(hit);
            return 0;
        }
        case SHCMBM_OVERRIDEKEY:
            if (wParam == VK_TBACK) {
                // The low word selects which flags change and the high word gives their new
                // values. For example, mask SHMBOF_NOTIFY with value 0 clears only the notify flag
                // and leaves no-default as it was.
                const WORD mask = LOWORD(std::uintptr_t(lParam));
                const WORD value = HIWORD(std::uintptr_t(lParam));
                if (mask & SHMBOF_NODEFAULT)
                    m_backNoDefault = (value & SHMBOF_NODEFAULT) != 0;
                if (mask & SHMBOF_NOTIFY)
                    m_backNotify = (value & SHMBOF_NOTIFY) != 0;
                return TRUE;
            }
            return FALSE;
        case SHCMBM_GETMENU: return reinterpret_cast<LRESULT>(m_menu);
        case TB_SETBUTTONINFO: return SetButtonInfo(wParam, reinterpret_cast<const TBBUTTONINFO*>(lParam));
        case TB_ENABLEBUTTON:
        case TB_HIDEBUTTON: {
            // These look a key up by command id, not by index. A nonzero low word of lParam sets
            // the enabled or hidden flag.
            Key* key = ByCommand(int(wParam));
            if (!key)
                return FALSE;
            (message == TB_ENABLEBUTTON ? key->enabled : key->hidden) = LOWORD(std::uintptr_t(lParam)) != 0;
            InvalidateRect(Handle(), nullptr, FALSE);
            return TRUE;
        }
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }

private:
    // One soft key: its command id, its label, whether the slot holds a key, and its enabled and
    // hidden state.
    struct Key {
        UINT id { 0 };
        std::wstring text;
        bool present { false };
        bool enabled { false };
        bool hidden { false };
    };

    // Back is handled on its own. When notify is on, it is reported to the owner as WM_HOTKEY, and
    // a release carries MOD_KEYUP. F1 maps to key 0 and F2 to key 1. A press only marks the key,
    // and the release acts only if that same key is still marked, the same rule touch follows.
    LRESULT OnKey(WPARAM key, bool down)
    {
        if (key == VK_TBACK) {
            // A release whose press went elsewhere (it closed a popup menu, say) is no
            // press of this bar's Back, as with the soft keys.
            const bool release = !down && m_backDown;
            m_backDown = down;
            if (m_backNotify && (down || release)) {
                const WORD modifiers = down ? 0 : MOD_KEYUP;
                PostMessageW(m_owner, WM_HOTKEY, 0, MAKELPARAM(modifiers, VK_TBACK));
            }
            return 0;
        }
        const int index = key == VK_F1 ? 0 : key == VK_F2 ? 1 : -1;
        if (index < 0)
            return 0;
        if (down) {
            m_pressed = index;
        } else if (m_pressed == index) {
            m_pressed = -1;
            Act(index);
        }
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    }

    // Index 2 toggles the input panel, but only while its button is shown. Indices 0 and 1 post
    // their command to the owner as WM_COMMAND with the id in the low word, but only for a key
    // that is present, enabled and not hidden. Every other index does nothing.
    void Act(int index)
    {
        if (index == kSipButton) {
            if (m_sipButton)
                ToggleInputPanel();
            return;
        }
        if (index < 0 || index > 1)
            return;
        const Key& key = m_keys[index];
        if (key.present && key.enabled && !key.hidden)
            PostMessageW(m_owner, WM_COMMAND, MAKEWPARAM(int(key.id), 0), 0);
    }

    // Returns the first present key with this command id, so if two keys share an id, only the
    // left one is found.
    Key* ByCommand(int id)
    {
        for (Key& key : m_keys)
            if (key.present && int(key.id) == id)
                return &key;
        return nullptr;
    }

    LRESULT SetButtonInfo(WPARAM which, const TBBUTTONINFO* info)
    {
        if (!info)
            return FALSE;
        // With TBIF_BYINDEX, which must be 0 or 1 and name a present key. Without it, which is a
        // command id.
        Key* key = (info->dwMask & TBIF_BYINDEX) ? (which < 2 && m_keys[which].present ? &m_keys[which] : nullptr)
                                                  : ByCommand(int(which));
        if (!key)
            return FALSE;
        if (info->dwMask & TBIF_STATE) {
            // TBIF_STATE sets both flags from fsState at once, so a state without TBSTATE_ENABLED
            // disables the key.
            key->enabled = info->fsState & TBSTATE_ENABLED;
            key->hidden = info->fsState & TBSTATE_HIDDEN;
        }
        if ((info->dwMask & TBIF_TEXT) && info->pszText)
            key->text = info->pszText;
        InvalidateRect(Handle(), nullptr, FALSE);
        return TRUE;
    }

    // The button is 1.5 times the bar height. For example, a 26-pixel-high client gives 39 pixels,
    // and a hidden button takes no width.
    int SipWidth() const
    {
        RECT client;
        GetClientRect(Handle(), &client);
        return m_sipButton ? client.bottom * 3 / 2 : 0;
    }

    // Key 0 takes the left half of the width left over by the button, key 1 the right half, and
    // the button sits centred between them. For example, width 240 and button 39 give key 0
    // 0..100, the button 100..139 and key 1 139..240. With the button hidden, both keys meet at
    // 120 and the middle area has zero width.
    RECT Area(int index) const
    {
        RECT client;
        GetClientRect(Handle(), &client);
        const int sip = SipWidth();
        switch (index) {
        case 0: return RECT { 0, 0, (client.right - sip) / 2, client.bottom };
        case 1: return RECT { (client.right + sip) / 2, 0, client.right, client.bottom };
        default: return RECT { (client.right - sip) / 2, 0, (client.right + sip) / 2, client.bottom };
        }
    }

    int HitTest(int x, int y) const
    {
        for (int i = 0; i < 3; ++i) {
            const RECT area = Area(i);
            if (PtInRect(&area, POINT { x, y }))
                return (i == kSipButton && !m_sipButton) ? -1 : i;
        }
        return -1;
    }

    LRESULT OnPaint()
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT client;
        GetClientRect(Handle(), &client);
        // Hidden or absent keys leave only this background. A pressed key is highlighted only if
        // enabled, and a disabled key's label is drawn grey.
        ShellGradient(dc, client, RGB(82, 82, 82), RGB(16, 16, 16));
        for (int i = 0; i < 2; ++i) {
            const Key& key = m_keys[i];
            const RECT area = Area(i);
            if (!key.present || key.hidden)
                continue;
            if (m_pressed == i && key.enabled)
                ShellGradient(dc, area, RGB(120, 150, 200), RGB(40, 70, 130));
            ShellText(dc, key.text, area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                      key.enabled ? RGB(255, 255, 255) : RGB(128, 128, 128), 9, true);
        }
        if (m_sipButton)
            PaintSipButton(dc, Area(kSipButton));
        EndPaint(Handle(), &paint);
        return 0;
    }

    // A small keyboard: an outline with two rows of keys and a space bar.
    void PaintSipButton(HDC dc, const RECT& area)
    {
        if (m_pressed == kSipButton)
            ShellGradient(dc, area, RGB(120, 150, 200), RGB(40, 70, 130));
        // The glyph is half the area height and 1.5 times that wide, centred in the area. For
        // example, an area 26 high gives h 13, w 19 and cell 3. The ink turns yellow while the
        // input panel is shown.
        const int h = (area.bottom - area.top) / 2;
        const int w = h * 3 / 2;
        const int x = (area.left + area.right - w) / 2;
        const int y = (area.top + area.bottom - h) / 2;
        const COLORREF ink = InputPanelShown() ? RGB(255, 210, 80) : RGB(230, 230, 230);
        // The light rectangle with a dark one inset by a pixel leaves a one-pixel outline.
        ShellFill(dc, RECT { x, y, x + w, y + h }, ink);
        ShellFill(dc, RECT { x + 1, y + 1, x + w - 1, y + h - 1 }, RGB(30, 30, 30));
        // Cells are at least 2 pixels, so five columns of half-cell keys still show on a small
        // bar.
        const int cell = std::max(2, w / 6);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 5; ++col) {
                const int kx = x + cell / 2 + col * cell;
                const int ky = y + h / 6 + row * (h / 3);
                ShellFill(dc, RECT { kx, ky, kx + cell / 2 + 1, ky + h / 6 + 1 }, ink);
            }
        ShellFill(dc, RECT { x + w / 4, y + h * 3 / 4, x + w * 3 / 4, y + h * 3 / 4 + std::max(1, h / 8) }, ink);
    }

    HWND m_owner;
    HMENU m_menu { CreatePopupMenu() };
    Key m_keys[2];
    bool m_sipButton;
    // -1 for none, 0 or 1 for a key, or kSipButton. Touch and routed F1/F2 share this value.
    int m_pressed { -1 };
    // Whether this bar saw the Back press, so that it reports only releases that match a press.
    bool m_backDown { false };
    std::atomic<bool> m_backNoDefault { false };
    std::atomic<bool> m_backNotify { false };
};

// Owns every bar object. The lock guards the vector, not the bars' windows.
struct Bars {
    std::mutex lock;
    std::vector<std::unique_ptr<CMenuBar>> all;
};

Bars& TheBars()
{
    static Bars bars;
    return bars;
}

// True when the window's table entry belongs to the calling thread. The lookup is done under the
// shared window lock.
bool OwnedHere(HWND window)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    return w && w->threadId == GetCurrentThreadId();
}

// Drops the objects of destroyed bars, and destroys the bars whose owner is gone.
void Sweep()
{
    // Two kinds of entry are dropped: bars whose window is already gone, and bars whose owner is
    // no longer a window. An orphan is taken only when the calling thread owns the bar's window,
    // so the window is destroyed on its own thread.
    std::vector<std::unique_ptr<CMenuBar>> dead;
    {
        std::lock_guard lock(TheBars().lock);
        auto& all = TheBars().all;
        for (auto it = all.begin(); it != all.end();) {
            const HWND bar = (*it)->Handle();
            const bool orphan = bar && !IsWindow((*it)->Owner()) && OwnedHere(bar);
            if (!bar || orphan) {
                dead.push_back(std::move(*it));
                it = all.erase(it);
            } else {
                ++it;
            }
        }
    }
    dead.clear(); // destroys the orphans' windows, outside the lock
}

CMenuBar* BarObject(HWND bar)
{
    {
        // The class is checked under the window lock before casting, so a handle of any other
        // class, or null, gives null.
        std::lock_guard lock(SyncLock());
        const WindowObject* w = FindWindowObject(bar);
        if (!w || w->className != kMenuBarClass)
            return nullptr;
    }
    return static_cast<CMenuBar*>(CWindow::FromHandle(bar));
}

}

namespace Device {

HWND TopMenuBar()
{
    // Returns the last entry of the top-level list that is a visible menu bar not being destroyed.
    std::lock_guard lock(SyncLock());
    const auto& top = Windows().topLevel;
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        const WindowObject* w = FindWindowObject(*it);
        if (w && !w->destroying && (w->style & WS_VISIBLE) && w->className == kMenuBarClass)
            return *it;
    }
    return nullptr;
}

HWND MenuBarOf(HWND owner)
{
    // Searches from the end of the registry, so the newest live bar for this owner wins.
    std::lock_guard lock(TheBars().lock);
    const auto& all = TheBars().all;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->Handle() && (*it)->Owner() == owner)
            return (*it)->Handle();
    }
    return nullptr;
}

void SetMenuBarSipButton(HWND bar, bool show)
{
    if (CMenuBar* object = BarObject(bar))
        object->SetSipButton(show);
}

// Only F1, F2 and Back are routed, and none while a popup menu is tracked, because the popup
// handles those keys itself. The key is posted, so the bar acts on it in its own window procedure.
// The return value tells the caller the key was taken: always for F1 and F2, and for Back only
// while the bar overrides it.
bool ShellRouteKey(WPARAM key, bool down)
{
    if (key != VK_F1 && key != VK_F2 && key != VK_TBACK)
        return false;
    if (PopupMenuTracking())
        return false;
    Sweep(); // a bar whose owner is gone takes no keys
    HWND bar = TopMenuBar();
    CMenuBar* object = BarObject(bar);
    if (!object)
        return false;
    PostMessageW(bar, down ? WM_KEYDOWN : WM_KEYUP, key, 0);
    // Back acts as a key of the focused window too, unless the bar took it over.
    return key != VK_TBACK || object->BackOverridden();
}

}

namespace Device {

void DestroyMenuBars()
{
    // Swapping out under the lock means the bars are destroyed when this local goes out of scope,
    // after the lock is released.
    std::vector<std::unique_ptr<CMenuBar>> all;
    {
        std::lock_guard lock(TheBars().lock);
        all.swap(TheBars().all);
    }
}

HWND CreateKeyBar(HWND owner, std::vector<MenuKey> keys, bool sipButton, bool visible)
{
    // Orphans are swept first. The new bar spans the full screen width of the profile at its
    // bottom edge. If Create fails, the unique_ptr destroys the object and null is returned, so
    // only bars with a window enter the registry.
    Sweep();
    CWindow::RegisterWindowClass(kMenuBarClass);
    auto bar = std::make_unique<CMenuBar>(owner, std::move(keys), sipButton);
    const DeviceProfile& profile = CurrentProfile();
    const int height = ShellSizes().menuBar;
    if (!bar->Create(kMenuBarClass, L"", visible ? WS_VISIBLE : 0,
                     RECT { 0, profile.height - height, profile.width, profile.height }))
        return nullptr;
    const HWND handle = bar->Handle();
    std::lock_guard lock(TheBars().lock);
    TheBars().all.push_back(std::move(bar));
    return handle;
}

}

// FIXME: a key whose menu item opens a popup (a submenu in the resource) is not offered: the
// device's menu resources hold plain keys only, and the program builds its popups itself.
BOOL SHCreateMenuBar(SHMENUBARINFO* info)
{
    // The parent must be a live window.
    if (!info || !IsWindow(info->hwndParent))
        return FALSE;
    std::vector<MenuKey> keys;
    // An empty bar skips loading the resource, while a failed load fails the whole call.
    if (!(info->dwFlags & SHCMBF_EMPTYBAR) && !LoadMenuKeys(info->hInstRes, info->nToolBarId, &keys))
        return FALSE;
    // The flags are inverted here: SHCMBF_HIDESIPBUTTON turns the button off and SHCMBF_HIDDEN
    // creates the bar invisible. hwndMB is written even when creation fails, as null.
    info->hwndMB = CreateKeyBar(info->hwndParent, std::move(keys), !(info->dwFlags & SHCMBF_HIDESIPBUTTON),
                                !(info->dwFlags & SHCMBF_HIDDEN));
    return info->hwndMB != nullptr;
}
