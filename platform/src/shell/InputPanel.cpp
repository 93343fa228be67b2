// The input panel host: the panel window, the current input method and its callback.

#include "ShellInternal.h"

#include "platform/CWindow.h"
#include "platform/DeviceProfile.h"
#include "platform/InputPanel.h"

#include <memory>

// {42429666-AE04-11D0-A4F8-00AA00A749B9}
const IID IID_IInputMethod = { 0x42429666, 0xAE04, 0x11D0, { 0xA4, 0xF8, 0x00, 0xAA, 0x00, 0xA7, 0x49, 0xB9 } };
// {42429667-AE04-11D0-A4F8-00AA00A749B9}
const IID IID_IIMCallback = { 0x42429667, 0xAE04, 0x11D0, { 0xA4, 0xF8, 0x00, 0xAA, 0x00, 0xA7, 0x49, 0xB9 } };
// {6F1C0B52-8A3D-4E0F-9B7A-2D5C4E3F1A60}
const CLSID CLSID_DeviceKeyboard = { 0x6F1C0B52, 0x8A3D, 0x4E0F, { 0x9B, 0x7A, 0x2D, 0x5C, 0x4E, 0x3F, 0x1A, 0x60 } };

namespace Device {

// Switch calls this directly for CLSID_DeviceKeyboard, so the device keyboard needs no COM
// registration.
HRESULT CreateDeviceKeyboard(REFIID iid, void** object); // DeviceKeyboard.cpp

}

using namespace Device;

namespace {

HWND KeyTarget()
{
    // Keys go to the focused window, or to the foreground window when nothing has focus.
    HWND focus = GetFocus();
    return focus ? focus : GetForegroundWindow();
}

// Turns the method's keys into messages for the focused window. One per process, never freed.
class CCallback final : public IIMCallback {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IIMCallback) {
            *object = static_cast<IIMCallback*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed and nothing is ever deleted, because the object lives inside the static
    // Host.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT SetImInfo(IMINFO*) override { return S_OK; }
    HRESULT SendVirtualKey(BYTE key, DWORD flags) override
    {
        const bool up = flags & KEYEVENTF_KEYUP;
        // The messages are posted, so they queue in order. A down's lParam has a repeat count of
        // 1. A key-up's lParam also sets the previous-state and transition bits.
        PostMessageW(KeyTarget(), up ? WM_KEYUP : WM_KEYDOWN, key, up ? LPARAM(0xC0000001u) : 1);
        return S_OK;
    }
    HRESULT SendCharEvents(UINT, UINT, UINT count, UINT* shiftStates, UINT* characters) override
    {
        if (count && (!shiftStates || !characters))
            return E_POINTER;
        for (UINT i = 0; i < count; ++i) {
            // Only states marked down and not no-character become WM_CHAR; the virtual key and the
            // overall shift value are ignored.
            if ((shiftStates[i] & KeyStateDownFlag) && !(shiftStates[i] & KeyShiftNoCharacterFlag))
                PostMessageW(KeyTarget(), WM_CHAR, characters[i], 1);
        }
        return S_OK;
    }
    HRESULT SendString(WCHAR* text, DWORD count) override
    {
        if (count && !text)
            return E_POINTER;
        // Each WCHAR becomes its own WM_CHAR, so a surrogate pair arrives as two messages.
        for (DWORD i = 0; i < count; ++i)
            PostMessageW(KeyTarget(), WM_CHAR, WPARAM(text[i]), 1);
        return S_OK;
    }
};

// The panel's own window: the method's window lives inside it.
class CPanelWindow final : public CWindow {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(Handle(), &paint);
            RECT client;
            GetClientRect(Handle(), &client);
            ShellFill(dc, client, RGB(40, 40, 40));
            EndPaint(Handle(), &paint);
            return 0;
        }
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }
};

// `method` holds one reference, or is null. `current` is the method to load next, and is updated
// only when a Switch succeeds.
struct Host {
    CCallback callback;
    std::unique_ptr<CPanelWindow> panel;
    IInputMethod* method { nullptr };
    CLSID current = CLSID_DeviceKeyboard;
    bool shown { false };
};

Host& TheHost()
{
    static Host host;
    return host;
}

SIPINFO Info()
{
    const Host& host = TheHost();
    SIPINFO info {};
    info.cbSize = sizeof(SIPINFO);
    // For example, with the panel's top at 214, the visible desktop ends at 214 while the panel is
    // shown, and at the panel's bottom, the top of the menu bar, while it is hidden.
    info.fdwFlags = SIPF_DOCKED | (host.shown ? SIPF_ON : 0);
    info.rcSipRect = InputPanelRect();
    info.rcVisibleDesktop = WorkArea();
    info.rcVisibleDesktop.bottom = host.shown ? info.rcSipRect.top : info.rcSipRect.bottom;
    return info;
}

HWND PanelWindow()
{
    Host& host = TheHost();
    // The panel is made on first use and again once its window is gone. It starts hidden at
    // InputPanelRect. A failed Create leaves a null handle, which makes Switch fail.
    if (!host.panel || !host.panel->Handle()) {
        CWindow::RegisterWindowClass(kInputPanelClass);
        host.panel = std::make_unique<CPanelWindow>();
        host.panel->Create(kInputPanelClass, L"", 0, InputPanelRect());
    }
    return host.panel->Handle();
}

// Creates the method and hands it the panel; the old one is deselected only once the new
// one works.
bool Switch(const CLSID& clsid)
{
    Host& host = TheHost();
    HWND panel = PanelWindow();
    if (!panel)
        return false;
    IInputMethod* method = nullptr;
    const HRESULT created = clsid == CLSID_DeviceKeyboard
        ? CreateDeviceKeyboard(IID_IInputMethod, reinterpret_cast<void**>(&method))
        : CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IInputMethod, reinterpret_cast<void**>(&method));
    // When creation fails, the current method stays as it is. Once the new method exists, the old
    // one is hidden if shown, deselected and released before Select, so a failing Select leaves no
    // method loaded.
    if (FAILED(created) || !method)
        return false;
    if (host.method) {
        if (host.shown)
            host.method->Hiding();
        host.method->Deselect();
        host.method->Release();
        host.method = nullptr;
    }
    if (FAILED(method->Select(panel))) {
        method->Release();
        return false;
    }
    // Steps in order: Select, then GetInfo, then the panel's SIPINFO, then the callback, which the
    // device keyboard can only store once its window exists, then Showing if the panel is up.
    IMINFO im {};
    im.cbSize = sizeof(IMINFO);
    method->GetInfo(&im);
    SIPINFO info = Info();
    method->ReceiveSipInfo(&info);
    method->RegisterCallback(&host.callback);
    if (host.shown)
        method->Showing();
    host.method = method;
    host.current = clsid;
    InvalidateRect(panel, nullptr, TRUE);
    return true;
}

// The panel with a working method: the current one, else the device's keyboard.
bool EnsureMethod()
{
    Host& host = TheHost();
    if (host.method && host.panel && host.panel->Handle())
        return true;
    if (host.method) {
        host.method->Release(); // its panel is gone: start again
        host.method = nullptr;
    }
    // When the current method cannot be loaded, the device keyboard is tried, so a broken method
    // never leaves the panel without one.
    return Switch(host.current) || Switch(CLSID_DeviceKeyboard);
}

void RepaintSipButtons()
{
    if (HWND bar = TopMenuBar())
        InvalidateRect(bar, nullptr, FALSE);
}

}

namespace Device {

RECT InputPanelRect()
{
    const DeviceProfile& profile = CurrentProfile();
    const ShellMetrics sizes = ShellSizes();
    const int bottom = profile.height - sizes.menuBar;
    // For example, with a height of 320, a menu bar of 26 and a panel of 80, the result is {0,
    // 214, width, 294}.
    return RECT { 0, bottom - sizes.inputPanel, profile.width, bottom };
}

bool InputPanelShown()
{
    return TheHost().shown;
}

void ToggleInputPanel()
{
    SipShowIM(InputPanelShown() ? SIPF_OFF : SIPF_ON);
}

void StopInputPanel()
{
    // The host returns to its first state, with the device keyboard as current. The method is not
    // sent Hiding first.
    Host& host = TheHost();
    if (host.method) {
        host.method->Deselect();
        host.method->Release();
    }
    host.method = nullptr;
    host.panel.reset();
    host.shown = false;
    host.current = CLSID_DeviceKeyboard;
}

}

BOOL SipShowIM(DWORD flags)
{
    Host& host = TheHost();
    const bool on = flags & SIPF_ON;
    // Asking for the state already in place is a no-op that succeeds. Showing fails, with nothing
    // changed, when no method can be loaded.
    if (on == host.shown)
        return TRUE;
    if (on && !EnsureMethod())
        return FALSE;
    // The flag is set before Showing and the broadcast, so SipGetInfo already reports the new
    // state to them.
    host.shown = on;
    if (on) {
        // EnsureMethod succeeded, so the panel and the method both exist here.
        BringWindowToTop(host.panel->Handle());
        ShowWindow(host.panel->Handle(), SW_SHOW);
        host.method->Showing();
    } else if (host.panel && host.panel->Handle()) {
        if (host.method)
            host.method->Hiding();
        ShowWindow(host.panel->Handle(), SW_HIDE);
    }
    RepaintSipButtons();
    // Windows are told that the input panel's information changed, so they can read SipGetInfo
    // again.
    BroadcastSettingChange(SPI_SETSIPINFO);
    return TRUE;
}

BOOL SipGetInfo(SIPINFO* info)
{
    if (!info)
        return FALSE;
    *info = Info();
    return TRUE;
}

BOOL SipGetCurrentIM(CLSID* clsid)
{
    if (!clsid)
        return FALSE;
    *clsid = TheHost().current;
    return TRUE;
}

BOOL SipSetCurrentIM(CLSID* clsid)
{
    if (!clsid)
        return FALSE;
    Host& host = TheHost();
    // Choosing the method already loaded does nothing. A failed switch keeps the old CLSID as
    // current.
    if (*clsid == host.current && host.method)
        return TRUE;
    if (!Switch(*clsid))
        return FALSE;
    // Windows are told only while the panel is shown.
    if (host.shown)
        BroadcastSettingChange(SPI_SETSIPINFO);
    return TRUE;
}
