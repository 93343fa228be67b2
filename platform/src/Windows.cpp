/*
 * Implements the Win32 window manager on the shared window table: classes, the window tree and its
 * z-order, visibility, geometry, and the focus, capture and foreground windows. Each call reads or
 * changes the table under the sync lock, then releases the lock before calling window procedures,
 * because a procedure may call back into these functions. A window's rectangle is stored relative
 * to its parent, and screen positions come from walking up the parent chain. Changes that alter
 * what is on screen add areas to update regions, so that a later paint redraws them.
 */
#include "platform/Windows.h"

#include "Sync.h"
#include "WindowTable.h"
#include "shell/ShellInternal.h"

#include "platform/Threads.h"

#include <algorithm>
#include <cwctype>

namespace Device {

// One table for the whole process, built on first use.
WindowTable& Windows()
{
    static WindowTable table;
    return table;
}

WindowObject* FindWindowObject(HWND window)
{
    auto& table = Windows();
    const auto it = table.windows.find(window);
    return it == table.windows.end() ? nullptr : it->second.get();
}

// Each rect is in its parent's client coordinates, so adding every ancestor's left and top gives
// screen coordinates: a child at (5,5) inside a top-level window at (100,50) has its origin at
// (105,55).
POINT ClientOriginOnScreen(const WindowObject& window)
{
    POINT origin { window.rect.left, window.rect.top };
    for (const WindowObject* w = FindWindowObject(window.parent); w; w = FindWindowObject(w->parent)) {
        origin.x += w->rect.left;
        origin.y += w->rect.top;
    }
    return origin;
}

// Starts from the window's own screen rectangle and intersects it with each ancestor's, so the
// part of a child hanging outside its parent is cut off; the result may be empty.
RECT VisibleScreenRect(const WindowObject& window)
{
    const POINT origin = ClientOriginOnScreen(window);
    RECT visible { origin.x, origin.y, origin.x + (window.rect.right - window.rect.left),
                   origin.y + (window.rect.bottom - window.rect.top) };
    for (const WindowObject* w = FindWindowObject(window.parent); w; w = FindWindowObject(w->parent)) {
        const POINT o = ClientOriginOnScreen(*w);
        const RECT area { o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top) };
        IntersectRect(&visible, &visible, &area);
    }
    return visible;
}

}

using namespace Device;

namespace {

// Class names match without regard to case; a null name maps to the empty key.
std::wstring ClassKey(const WCHAR* name)
{
    std::wstring key = name ? name : L"";
    for (wchar_t& c : key)
        c = wchar_t(std::towupper(wint_t(c)));
    return key;
}

// A null window passes the loop zero times and counts as visible, so callers must check that the
// window exists.
bool IsVisibleChain(const WindowObject* w)
{
    for (; w; w = FindWindowObject(w->parent)) {
        if (!(w->style & WS_VISIBLE))
            return false;
    }
    return true;
}

// Top-level windows have no parent object; their siblings are the top-level list.
std::vector<HWND>& SiblingsOf(WindowObject& window)
{
    if (WindowObject* parent = FindWindowObject(window.parent))
        return parent->children;
    return Windows().topLevel;
}

// Marks the window's area on screen for repainting, and what it uncovers when it moves
// or hides: the parent (or everything below, for a top-level window).
void InvalidateArea(const RECT& screen)
{
    // Only visible top-level windows are given the area; InvalidateScreenRect carries it down to
    // their children.
    auto& table = Windows();
    for (HWND top : table.topLevel) {
        if (WindowObject* w = FindWindowObject(top); w && (w->style & WS_VISIBLE))
            InvalidateScreenRect(*w, screen, true);
    }
}

// Pre-order: each window comes before its children, and children come bottom of the z-order first;
// DestroyWindow depends on this order.
void CollectTree(HWND window, std::vector<HWND>& out)
{
    out.push_back(window);
    if (WindowObject* w = FindWindowObject(window)) {
        for (HWND child : w->children)
            CollectTree(child, out);
    }
}

}

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    std::lock_guard lock(SyncLock());
    auto& classes = Windows().classes;
    const std::wstring key = ClassKey(windowClass->lpszClassName);
    // A name that is already registered fails with 0 and leaves the existing class in place.
    if (classes.count(key))
        return 0;
    classes[key] = WindowClass { windowClass->lpfnWndProc, windowClass->hbrBackground };
    // The count after insertion is at least 1, so success is never 0.
    return ATOM(classes.size());
}

BOOL UnregisterClassW(const WCHAR* className, HANDLE)
{
    HBRUSH background = nullptr;
    {
        std::lock_guard lock(SyncLock());
        auto& classes = Windows().classes;
        const auto it = classes.find(ClassKey(className));
        if (it == classes.end())
            return FALSE;
        // The brush is copied out so that DeleteObject runs after the lock is released.
        background = it->second.background;
        classes.erase(it);
    }
    // The class owns its background brush.
    if (background)
        DeleteObject(background);
    return TRUE;
}

BOOL GetClassInfoW(HANDLE, const WCHAR* className, WNDCLASSW* windowClass)
{
    std::lock_guard lock(SyncLock());
    const auto& classes = Windows().classes;
    const auto it = classes.find(ClassKey(className));
    if (it == classes.end() || !windowClass)
        return FALSE;
    *windowClass = WNDCLASSW {};
    windowClass->lpfnWndProc = it->second.proc;
    windowClass->hbrBackground = it->second.background;
    // The returned name points to the caller's own string.
    windowClass->lpszClassName = className;
    return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HANDLE menu, HANDLE instance, void* param)
{
    HWND handle = nullptr;
    {
        std::lock_guard lock(SyncLock());
        auto& table = Windows();
        const auto cls = table.classes.find(ClassKey(className));
        if (cls == table.classes.end())
            return nullptr;
        WindowObject* parentObject = parent ? FindWindowObject(parent) : nullptr;
        // A parent handle that names no window fails the creation.
        if (parent && !parentObject)
            return nullptr;
        auto window = std::make_unique<WindowObject>();
        // Multiples of 4, so that a handle with its low bits set (as the phone's
        // SetForegroundWindow takes it) never names another window.
        handle = reinterpret_cast<HWND>(table.nextHandle);
        table.nextHandle += 4;
        window->handle = handle;
        window->className = className;
        window->windowClass = cls->second;
        window->text = windowName ? windowName : L"";
        window->style = style;
        window->threadId = GetCurrentThreadId();
        window->parent = parentObject ? parent : nullptr;
        window->rect = RECT { x, y, x + std::max(width, 0), y + std::max(height, 0) };
        // For child windows the menu argument carries the control id that GetDlgItem and
        // GetDlgCtrlID return.
        window->id = (style & WS_CHILD) ? int(reinterpret_cast<std::intptr_t>(menu)) : 0;
        // The whole client area starts invalid and marked for erasing, so the first paint draws
        // everything.
        window->invalid = RECT { 0, 0, std::max(width, 0), std::max(height, 0) };
        window->erase = true;
        (parentObject ? parentObject->children : table.topLevel).push_back(handle);
        table.windows[handle] = std::move(window);
        QueueOf(GetCurrentThreadId()); // the creating thread now has a queue
    }
    CREATESTRUCTW create { param, instance, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle };
    // WM_CREATE runs without the lock; a result of -1 destroys the window and creation returns
    // null.
    if (CallWindow(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (style & WS_VISIBLE) {
        std::lock_guard lock(SyncLock());
        // Looked up again because the window may already have been destroyed during WM_CREATE.
        if (WindowObject* w = FindWindowObject(handle))
            InvalidateScreenRect(*w, VisibleScreenRect(*w), true);
    }
    return handle;
}

BOOL DestroyWindow(HWND window)
{
    std::vector<HWND> tree;
    RECT area {};
    {
        std::lock_guard lock(SyncLock());
        WindowObject* w = FindWindowObject(window);
        // Only the creating thread may destroy a window, and a window already being destroyed
        // returns FALSE, so a WM_CLOSE or DestroyWindow reached from WM_DESTROY does not start
        // over.
        if (!w || w->destroying || w->threadId != GetCurrentThreadId())
            return FALSE;
        CollectTree(window, tree);
        // The whole subtree is flagged before any message, so IsWindow reports false and
        // FindLocalWindow skips these windows while their procedures run.
        for (HWND h : tree)
            FindWindowObject(h)->destroying = true;
        // The area is taken before removal so that what lay beneath can be repainted afterwards.
        if (IsVisibleChain(w))
            area = VisibleScreenRect(*w);
    }
    // The window first, then its children, as the phone does.
    for (HWND h : tree)
        CallWindow(h, WM_DESTROY, 0, 0);
    // The reverse of the pre-order: the deepest, topmost descendants get WM_NCDESTROY first and
    // the window itself last.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        CallWindow(*it, WM_NCDESTROY, 0, 0);

    std::lock_guard lock(SyncLock());
    auto& table = Windows();
    WindowObject* w = FindWindowObject(window);
    auto& siblings = SiblingsOf(*w);
    // Only the root leaves a sibling list; the descendants' lists disappear with their objects.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    // Focus, capture, foreground and timers may refer to any window in the tree, not just the
    // root.
    for (HWND h : tree) {
        if (table.focus == h)
            table.focus = nullptr;
        if (table.capture == h)
            table.capture = nullptr;
        if (table.foreground == h)
            table.foreground = nullptr;
        std::erase_if(table.timers, [h](const Timer& t) { return t.window == h; });
        table.windows.erase(h);
    }
    if (!IsRectEmpty(&area))
        InvalidateArea(area);
    // Senders waiting on these windows get 0 from the queue's next look.
    WakeAll();
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    return w && !w->destroying;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    // Fills the client area with the class brush and returns 1; a class without a brush returns 0,
    // leaving the background to the caller.
    case WM_ERASEBKGND: {
        HBRUSH background = nullptr;
        {
            std::lock_guard lock(SyncLock());
            if (const WindowObject* w = FindWindowObject(window))
                background = w->windowClass.background;
        }
        if (!background)
            return 0;
        RECT client {};
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, background);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint {};
        // Opens and closes a paint cycle without drawing anything in between.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return 0;
    }
}

HWND GetParent(HWND window)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    return w ? w->parent : nullptr;
}

HWND GetDlgItem(HWND parent, int id)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(parent);
    if (!w)
        return nullptr;
    for (HWND child : w->children) {
        // Children are searched bottom of the z-order first, so with duplicate ids the lowest
        // child wins.
        if (FindWindowObject(child)->id == id)
            return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    return w ? w->id : 0;
}

HWND FindWindowW(const WCHAR* className, const WCHAR* windowName)
{
    // The local table is searched first, then FindRemoteWindow.
    HWND found = FindLocalWindow(className, windowName);
    return found ? found : FindRemoteWindow(className, windowName);
}

HWND Device::FindLocalWindow(const WCHAR* className, const WCHAR* windowName)
{
    std::lock_guard lock(SyncLock());
    auto& table = Windows();
    const std::wstring key = ClassKey(className);
    // Searched from the top of the z-order; a null class or name matches any.
    for (auto it = table.topLevel.rbegin(); it != table.topLevel.rend(); ++it) {
        const WindowObject* w = FindWindowObject(*it);
        if (w->destroying || (className && ClassKey(w->className.c_str()) != key))
            continue;
        if (windowName && w->text != windowName)
            continue;
        return *it;
    }
    return nullptr;
}

BOOL SetWindowTextW(HWND window, const WCHAR* text)
{
    {
        std::lock_guard lock(SyncLock());
        WindowObject* w = FindWindowObject(window);
        if (!w)
            return FALSE;
        // Stored before WM_SETTEXT so that the procedure already reads the new text.
        w->text = text ? text : L"";
    }
    CallWindow(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

int GetWindowTextW(HWND window, WCHAR* text, int size)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    if (!w || !text || size <= 0)
        return 0;
    // Copies at most size - 1 characters and always terminates: "Hello" with size 4 gives "Hel"
    // and returns 3.
    const int n = std::min<int>(int(w->text.size()), size - 1);
    std::copy_n(w->text.begin(), n, text);
    text[n] = L'\0';
    return n;
}

BOOL ShowWindow(HWND window, int command)
{
    bool wasVisible = false;
    {
        std::lock_guard lock(SyncLock());
        WindowObject* w = FindWindowObject(window);
        if (!w)
            return FALSE;
        wasVisible = w->style & WS_VISIBLE;
        const bool show = command != SW_HIDE;
        // An unchanged state returns at once, with no repaint and no WM_SHOWWINDOW.
        if (show == wasVisible)
            return wasVisible;
        // Taken while the window is still shown, so hiding it can repaint exactly what it covered.
        const RECT before = IsVisibleChain(w) ? VisibleScreenRect(*w) : RECT {};
        w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
        // A shown window repaints only when all its ancestors are visible too; a hidden one
        // repaints what it uncovered.
        if (show && IsVisibleChain(w))
            InvalidateScreenRect(*w, VisibleScreenRect(*w), true);
        else if (!show)
            InvalidateArea(before);
    }
    CallWindow(window, WM_SHOWWINDOW, command != SW_HIDE, 0);
    return wasVisible;
}

BOOL IsWindowVisible(HWND window)
{
    std::lock_guard lock(SyncLock());
    // The existence check is needed because IsVisibleChain treats a missing window as visible.
    return IsVisibleChain(FindWindowObject(window)) && FindWindowObject(window);
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    bool wasDisabled = false;
    {
        std::lock_guard lock(SyncLock());
        WindowObject* w = FindWindowObject(window);
        if (!w)
            return FALSE;
        wasDisabled = w->style & WS_DISABLED;
        // Nothing changes and no WM_ENABLE is sent when the state already matches; the result is
        // the previous disabled state.
        if (wasDisabled == !enable)
            return wasDisabled;
        w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
    }
    CallWindow(window, WM_ENABLE, enable, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    return w && !(w->style & WS_DISABLED);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    {
        std::lock_guard lock(SyncLock());
        WindowObject* w = FindWindowObject(window);
        if (!w)
            return FALSE;
        // Visibility and the old area are taken before the move; when repaint is FALSE, neither
        // the old nor the new area is invalidated.
        const bool visible = IsVisibleChain(w);
        const RECT before = visible ? VisibleScreenRect(*w) : RECT {};
        w->rect = RECT { x, y, x + std::max(width, 0), y + std::max(height, 0) };
        if (visible && repaint) {
            InvalidateArea(before);
            InvalidateScreenRect(*w, VisibleScreenRect(*w), true);
        }
    }
    // WM_MOVE and WM_SIZE are sent even when nothing changed.
    CallWindow(window, WM_MOVE, 0, MAKELPARAM(x, y));
    CallWindow(window, WM_SIZE, 0, MAKELPARAM(width, height));
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    RECT rect {};
    {
        std::lock_guard lock(SyncLock());
        WindowObject* w = FindWindowObject(window);
        if (!w)
            return FALSE;
        // The old rect supplies the values that SWP_NOMOVE and SWP_NOSIZE keep.
        rect = w->rect;
        if (!(flags & SWP_NOZORDER)) {
            auto& siblings = SiblingsOf(*w);
            siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
            // HWND_BOTTOM goes to the front of the list (the bottom); any other insertAfter puts
            // the window on top.
            if (insertAfter == HWND_BOTTOM)
                siblings.insert(siblings.begin(), window);
            else
                siblings.push_back(window);
            if (IsVisibleChain(w))
                InvalidateScreenRect(*w, VisibleScreenRect(*w), true);
        }
    }
    // Moves unless both flags are set; with only SWP_NOMOVE, the old left and top are kept
    // together with the new width and height.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        const int left = (flags & SWP_NOMOVE) ? rect.left : x;
        const int top = (flags & SWP_NOMOVE) ? rect.top : y;
        const int w = (flags & SWP_NOSIZE) ? rect.right - rect.left : width;
        const int h = (flags & SWP_NOSIZE) ? rect.bottom - rect.top : height;
        MoveWindow(window, left, top, w, h, TRUE);
    }
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(window, SW_HIDE);
    return TRUE;
}

BOOL BringWindowToTop(HWND window)
{
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL SetForegroundWindow(HWND window)
{
    // The low bits ask for the window's owned pop-ups too: they come forward with it here.
    window = reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(window) & ~std::uintptr_t(3));
    if (IsRemoteWindow(window))
        return RemoteSetForeground(window);
    HWND previous = nullptr;
    {
        std::lock_guard lock(SyncLock());
        if (!FindWindowObject(window))
            return FALSE;
        previous = Windows().foreground;
        Windows().foreground = window;
    }
    // Raised even when it is already the foreground window.
    BringWindowToTop(window);
    // The activation messages go only on a change: the old window is deactivated before the new
    // one is activated.
    if (previous != window) {
        if (previous)
            SendMessageW(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
        SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
        ShellForegroundChanged(); // the task bar shows the new title
    }
    return TRUE;
}

HWND GetForegroundWindow()
{
    std::lock_guard lock(SyncLock());
    return Windows().foreground;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    if (!w || !rect)
        return FALSE;
    *rect = RECT { 0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top };
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    if (!w || !rect)
        return FALSE;
    const POINT origin = ClientOriginOnScreen(*w);
    *rect = RECT { origin.x, origin.y, origin.x + (w->rect.right - w->rect.left), origin.y + (w->rect.bottom - w->rect.top) };
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    if (!w || !point)
        return FALSE;
    const POINT origin = ClientOriginOnScreen(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    if (!w || !point)
        return FALSE;
    const POINT origin = ClientOriginOnScreen(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

LONG GetWindowLongW(HWND window, int index)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE: return LONG(w->style);
    case GWL_ID: return w->id;
    case GWL_USERDATA: return LONG(w->userData);
    default: return 0;
    }
}

LONG SetWindowLongW(HWND window, int index, LONG value)
{
    std::lock_guard lock(SyncLock());
    WindowObject* w = FindWindowObject(window);
    if (!w)
        return 0;
    LONG previous = 0;
    switch (index) {
    // Writing the style directly sends no message and repaints nothing.
    case GWL_STYLE: previous = LONG(w->style); w->style = DWORD(value); break;
    case GWL_ID: previous = w->id; w->id = value; break;
    // Goes through LONG; GetWindowUserData and SetWindowUserData use the full LONG_PTR width.
    case GWL_USERDATA: previous = LONG(w->userData); w->userData = value; break;
    default: break;
    }
    return previous;
}

LONG_PTR GetWindowUserData(HWND window)
{
    std::lock_guard lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    return w ? w->userData : 0;
}

LONG_PTR SetWindowUserData(HWND window, LONG_PTR value)
{
    std::lock_guard lock(SyncLock());
    WindowObject* w = FindWindowObject(window);
    if (!w)
        return 0;
    const LONG_PTR previous = w->userData;
    w->userData = value;
    return previous;
}

HWND SetFocus(HWND window)
{
    HWND previous = nullptr;
    {
        std::lock_guard lock(SyncLock());
        // Null clears the focus; an unknown window returns null and leaves the focus unchanged.
        if (window && !FindWindowObject(window))
            return nullptr;
        previous = Windows().focus;
        // Setting the same window again sends no messages.
        if (previous == window)
            return previous;
        Windows().focus = window;
    }
    if (previous)
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window)
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    std::lock_guard lock(SyncLock());
    return Windows().focus;
}

HWND SetCapture(HWND window)
{
    std::lock_guard lock(SyncLock());
    HWND previous = Windows().capture;
    // Only an existing window takes the capture; the previous holder is returned either way and
    // gets no message.
    if (FindWindowObject(window))
        Windows().capture = window;
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous = nullptr;
    {
        std::lock_guard lock(SyncLock());
        previous = Windows().capture;
        Windows().capture = nullptr;
    }
    // WM_CAPTURECHANGED goes only to a window that actually held the capture.
    if (previous)
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard lock(SyncLock());
    return Windows().capture;
}
