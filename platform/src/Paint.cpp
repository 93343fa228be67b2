/*
 * Keeps all painting on a single screen bitmap shared by all windows. Each window holds one
 * invalid rectangle in client coordinates and an erase flag. InvalidateRect and
 * InvalidateScreenRect add a screen area to the window, to its descendants and to siblings stacked
 * above it. BeginPaint then gives a context that draws straight into the screen bitmap, clipped to
 * the invalid part that is visible, and clears the invalid state. The areas drawn through
 * BeginPaint and GetDC build up in the changed rectangle until TakeScreenChanges hands them to the
 * presenter and resets it.
 */
#include "platform/Windows.h"
#include "platform/DeviceProfile.h"
#include "platform/Screen.h"

#include "GdiObjects.h"
#include "Sync.h"
#include "WindowTable.h"

#include <algorithm>

using namespace Device;

namespace {

// Holds the bitmap every context draws into and the bounding box of all screen areas handed out
// for drawing since the last TakeScreenChanges.
struct ScreenState {
    BitmapObject* bitmap { nullptr };
    RECT changed {};
};

// With the sync lock held, or on the window thread for the pixels.
ScreenState& TheScreen()
{
    // Created on first use at the profile's width and height; initialising a function-local static
    // is thread-safe in C++.
    static ScreenState screen = [] {
        ScreenState s;
        const DeviceProfile& profile = CurrentProfile();
        s.bitmap = GdiAs<BitmapObject>(CreateCompatibleBitmap(nullptr, profile.width, profile.height), GdiObject::Kind::Bitmap);
        s.bitmap->stock = true; // never deleted, never counted as selected
        return s;
    }();
    return screen;
}

void Union(RECT& into, const RECT& add)
{
    // Empty rectangles are ignored on either side, so an empty box does not stretch to the origin:
    // an empty box plus {10,10,20,20} gives {10,10,20,20}, not {0,0,20,20}.
    if (IsRectEmpty(&add))
        return;
    if (IsRectEmpty(&into)) {
        into = add;
        return;
    }
    into = RECT { std::min(into.left, add.left), std::min(into.top, add.top), std::max(into.right, add.right),
                  std::max(into.bottom, add.bottom) };
}

RECT ToClient(const WindowObject& w, const RECT& screen)
{
    const POINT origin = ClientOriginOnScreen(w);
    RECT r = screen;
    OffsetRect(&r, -origin.x, -origin.y);
    return r;
}

// A context on the screen with the window's client origin, clipped to `clipOnScreen`.
HDC ScreenContext(const POINT& origin, const RECT& clipOnScreen)
{
    HDC dc = CreateCompatibleDC(nullptr);
    DeviceContext* context = AsDC(dc);
    // Returns null when the new handle is not a device context; otherwise the context targets the
    // shared screen bitmap rather than a bitmap of its own.
    if (!context)
        return nullptr;
    context->bitmap = TheScreen().bitmap;
    context->origin = origin;
    context->clip = clipOnScreen;
    return dc;
}

void AddToUpdate(WindowObject& w, const RECT& screen, bool erase)
{
    RECT visible = VisibleScreenRect(w);
    RECT part {};
    // Hidden windows collect nothing, and only the visible part is added. The erase flag stays set
    // until BeginPaint clears it.
    if (!(w.style & WS_VISIBLE) || !IntersectRect(&part, &visible, &screen))
        return;
    Union(w.invalid, ToClient(w, part));
    w.erase = w.erase || erase;
}

}

namespace Device {

void InvalidateScreenRect(WindowObject& window, const RECT& screen, bool erase)
{
    AddToUpdate(window, screen, erase);
    // Each child recurses, so every descendant gets the part it shows.
    for (HWND child : window.children) {
        if (WindowObject* c = FindWindowObject(child))
            InvalidateScreenRect(*c, screen, erase);
    }
    // Siblings above it are painted after it, over it.
    WindowObject* parent = FindWindowObject(window.parent);
    // Top-level windows have no parent and take their siblings from the window table's top-level
    // list.
    const std::vector<HWND>& siblings = parent ? parent->children : Windows().topLevel;
    const auto self = std::find(siblings.begin(), siblings.end(), window.handle);
    if (self == siblings.end())
        return;
    // Only siblings after this one are taken, because later entries are drawn on top.
    for (auto it = self + 1; it != siblings.end(); ++it) {
        if (WindowObject* s = FindWindowObject(*it)) {
            AddToUpdate(*s, screen, erase);
            for (HWND child : s->children) {
                if (WindowObject* c = FindWindowObject(child))
                    InvalidateScreenRect(*c, screen, erase);
            }
        }
    }
    // Wakes any thread waiting, so that it can act on the new update area.
    WakeAll();
}

ScreenPixels Screen()
{
    // Hands out the raw pixel memory without taking the lock.
    const Surface& s = TheScreen().bitmap->surface;
    return ScreenPixels { s.top, s.width, s.height, int(s.pitch) };
}

RECT TakeScreenChanges()
{
    // Reading and clearing happen under one lock, so each changed area is reported exactly once.
    std::lock_guard lock(SyncLock());
    const RECT changed = TheScreen().changed;
    TheScreen().changed = RECT {};
    return changed;
}

}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    std::lock_guard lock(SyncLock());
    WindowObject* w = FindWindowObject(window);
    if (!w)
        return FALSE;
    // Starts from the whole visible area. A given client rectangle is moved by the client origin
    // and then cut to that area: with origin (10,40), {0,0,5,5} becomes {10,40,15,45}.
    RECT screen = VisibleScreenRect(*w);
    if (rect) {
        const POINT origin = ClientOriginOnScreen(*w);
        RECT wanted = *rect;
        OffsetRect(&wanted, origin.x, origin.y);
        IntersectRect(&screen, &screen, &wanted);
    }
    InvalidateScreenRect(*w, screen, erase);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    std::lock_guard lock(SyncLock());
    WindowObject* w = FindWindowObject(window);
    if (!w)
        return FALSE;
    // One rectangle stands for the update area: validating part of it keeps it whole,
    // unless the part covers it.
    RECT covered {};
    // The rectangle is in client coordinates, like invalid. With invalid {0,0,100,50} and rect
    // {0,0,100,20}, the overlap differs from invalid, so nothing is validated.
    if (!rect || (IntersectRect(&covered, rect, &w->invalid) && covered.left == w->invalid.left && covered.top == w->invalid.top
                                                                     && covered.right == w->invalid.right && covered.bottom == w->invalid.bottom))
        w->invalid = RECT {};
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->invalid;
    // The erase argument is ignored; the result is nonzero only when an update area exists.
    return !IsRectEmpty(&w->invalid);
}

BOOL UpdateWindow(HWND window)
{
    {
        std::lock_guard lock(SyncLock());
        const WindowObject* w = FindWindowObject(window);
        // With nothing invalid, no paint happens; the result is TRUE for an existing window and
        // FALSE for an unknown one.
        if (!w || IsRectEmpty(&w->invalid))
            return w != nullptr;
    }
    // WM_PAINT is called directly rather than queued, once the lock is released.
    CallWindow(window, WM_PAINT, 0, 0);
    // Shown at once: a caller that updates a window before a long task (behind the wait
    // cursor) wants it seen now, not after the task.
    BackendPresent();
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (!paint)
        return nullptr;
    *paint = PAINTSTRUCT {};
    HDC dc = nullptr;
    bool erase = false;
    {
        std::lock_guard lock(SyncLock());
        WindowObject* w = FindWindowObject(window);
        if (!w)
            return nullptr;
        const POINT origin = ClientOriginOnScreen(*w);
        // The invalid area is moved to screen coordinates and cut to the visible area. It is
        // cleared here together with the erase flag, so a second BeginPaint without new
        // invalidation gets an empty clip.
        RECT clip = w->invalid;
        OffsetRect(&clip, origin.x, origin.y);
        const RECT visible = VisibleScreenRect(*w);
        IntersectRect(&clip, &clip, &visible);
        dc = ScreenContext(origin, clip);
        paint->rcPaint = w->invalid;
        erase = w->erase;
        w->invalid = RECT {};
        w->erase = false;
        // Records the clip as changed so that the presenter picks it up.
        Union(TheScreen().changed, clip);
    }
    paint->hdc = dc;
    // WM_ERASEBKGND is sent only when an erase was asked for, and only after the lock is released.
    // fErase stays true when the handler returns 0, meaning the background is still to be erased.
    paint->fErase = erase && CallWindow(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint || !paint->hdc)
        return FALSE;
    // Only the context is freed; the update area was already cleared in BeginPaint.
    return DeleteDC(paint->hdc);
}

HDC GetDC(HWND window)
{
    std::lock_guard lock(SyncLock());
    // A null window gives a context over the whole screen, and the whole screen is marked changed.
    if (!window) {
        const Surface& s = TheScreen().bitmap->surface;
        const RECT all { 0, 0, s.width, s.height };
        Union(TheScreen().changed, all);
        return ScreenContext(POINT { 0, 0 }, all);
    }
    const WindowObject* w = FindWindowObject(window);
    if (!w)
        return nullptr;
    const RECT visible = VisibleScreenRect(*w);
    // The whole visible area is marked changed in advance, since what the caller will draw is not
    // known.
    Union(TheScreen().changed, visible);
    return ScreenContext(ClientOriginOnScreen(*w), visible);
}

int ReleaseDC(HWND, HDC dc)
{
    // Returns 1 when the context was deleted and 0 otherwise.
    return dc && DeleteDC(dc) ? 1 : 0;
}
