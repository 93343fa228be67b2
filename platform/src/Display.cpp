#include "platform/Display.h"
#include "platform/DeviceProfile.h"
#include "platform/Imaging.h"
#include "platform/Screen.h"
#include "platform/System.h"
#include "platform/Threads.h"

#include "Sync.h"
#include "WindowTable.h"
#include "backend/Backend.h"
#include "shell/ShellInternal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// The back-end in force and the window thread it serves; null for headless.
std::atomic<const Device::Backend*> g_backend { nullptr };
std::atomic<DWORD> g_backendThread { 0 };

HWND HitTest(const std::vector<HWND>& level, POINT point)
{
    using namespace Device;
    for (auto it = level.rbegin(); it != level.rend(); ++it) {
        const WindowObject* w = FindWindowObject(*it);
        if (!w || w->destroying || !(w->style & WS_VISIBLE))
            continue;
        RECT visible = VisibleScreenRect(*w);
        if (!PtInRect(&visible, point))
            continue;
        if (HWND inner = HitTest(w->children, point))
            return inner;
        return *it;
    }
    return nullptr;
}

// Posts a stylus message to its window in client coordinates.
void PostStylus(UINT message, int x, int y)
{
    HWND target = GetCapture();
    if (!target)
        target = Device::WindowFromPoint(POINT { x, y });
    if (!target || !IsWindowEnabled(target))
        return;
    POINT point { x, y };
    ScreenToClient(target, &point);
    PostMessageW(target, message, message == WM_MOUSEMOVE ? 0 : 1, MAKELPARAM(point.x, point.y));
}

HWND KeyTarget()
{
    HWND focus = GetFocus();
    return focus ? focus : GetForegroundWindow();
}

}

namespace Device {

void WakeAll()
{
    SyncSignal().notify_all();
    if (const Backend* backend = g_backend.load())
        backend->wake();
}

// Lets the window thread wait for input instead of the signal alone. Called by the
// message loop with the sync lock held; returns false when no back-end serves this thread.
bool BackendWait(std::unique_lock<std::mutex>& lock, unsigned milliseconds)
{
    const Backend* backend = g_backend.load();
    if (!backend || g_backendThread.load() != GetCurrentThreadId())
        return false;
    lock.unlock();
    backend->waitForInput(milliseconds);
    lock.lock();
    return true;
}

// Shows what the last message painted. Called by the message loop after each dispatch.
void BackendPresent()
{
    const Backend* backend = g_backend.load();
    if (!backend || g_backendThread.load() != GetCurrentThreadId())
        return;
    const RECT changed = TakeScreenChanges();
    if (!IsRectEmpty(&changed))
        backend->present(Screen(), changed);
}

std::string OpenDisplay()
{
    const char* video = std::getenv("HORAVISTA_VIDEO");
    const bool wantHeadless = video && std::string(video) == "headless";
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    const Backend* sdl = SdlBackend();
    const DeviceProfile& profile = CurrentProfile();
    if (!wantHeadless && hasDisplay && sdl && sdl->open(profile.width, profile.height)) {
        g_backendThread = GetCurrentThreadId();
        g_backend = sdl;
        const ScreenPixels screen = Screen();
        sdl->present(screen, RECT { 0, 0, screen.width, screen.height });
        return sdl->name;
    }
    return "headless";
}

void CloseDisplay()
{
    if (const Backend* backend = g_backend.exchange(nullptr))
        backend->close();
    g_backendThread = 0;
}

HWND WindowFromPoint(POINT point)
{
    std::lock_guard lock(SyncLock());
    return HitTest(Windows().topLevel, point);
}

void KeyDown(WPARAM key)
{
    if (ShellRouteKey(key, true))
        return; // a soft key, or Back taken over by the menu bar
    PostMessageW(KeyTarget(), WM_KEYDOWN, key, 1);
}

void KeyUp(WPARAM key)
{
    if (ShellRouteKey(key, false))
        return;
    PostMessageW(KeyTarget(), WM_KEYUP, key, LPARAM(0xC0000001u));
}

void PressKey(WPARAM key)
{
    KeyDown(key);
    KeyUp(key);
}

void TypeText(const std::wstring& text)
{
    for (wchar_t c : text)
        PostMessageW(KeyTarget(), WM_CHAR, WPARAM(c), 1);
}

void StylusDown(int x, int y)
{
    PostStylus(WM_LBUTTONDOWN, x, y);
}

void StylusMove(int x, int y)
{
    PostStylus(WM_MOUSEMOVE, x, y);
}

void StylusUp(int x, int y)
{
    PostStylus(WM_LBUTTONUP, x, y);
}

void Tap(int x, int y)
{
    // The up goes where the down went, as a window that captured the stylus expects.
    StylusDown(x, y);
    RunUntilIdle();
    StylusUp(x, y);
}

void Drag(int fromX, int fromY, int toX, int toY, int steps)
{
    StylusDown(fromX, fromY);
    RunUntilIdle();
    for (int i = 1; i <= steps; ++i) {
        StylusMove(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
        RunUntilIdle();
    }
    StylusUp(toX, toY);
}

void RunUntilIdle()
{
    MSG msg {};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam)); // leave it for the real loop
            break;
        }
        // Keys reach a modal page as its own loop would hand them on.
        if (HWND page = ModalPage(); page && IsDialogMessageW(page, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool SaveScreenPng(const std::string& path)
{
    const ScreenPixels screen = Screen();
    std::vector<BYTE> png;
    if (!EncodePng(screen.pixels, screen.width, screen.height, screen.pitch, false, &png))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && ok;
}

}

void SystemIdleTimerReset()
{
    // The phone's idle timeout; a caller that needs longer resets again before it passes.
    constexpr DWORD kIdleTimeout = 60'000;
    const Device::Backend* backend = g_backend.load();
    if (backend && backend->keepAwake && g_backendThread.load() == GetCurrentThreadId())
        backend->keepAwake(kIdleTimeout);
}
