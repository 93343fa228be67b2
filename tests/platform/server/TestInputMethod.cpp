// The test input method: one class, its factory, self-registration, and a log of the calls
// the panel host makes.

#include "platform/ComObject.h"
#include "platform/InputPanel.h"
#include "platform/TestInputMethod.h"

#include <atomic>
#include <string>

namespace {

std::atomic<int> g_objects { 0 };
// Call names joined by single spaces, such as "Select Showing". The log is read through
// TestInputMethodLog and emptied by TestInputMethodClear.
std::string g_log;

void Log(const std::string& call)
{
    g_log += (g_log.empty() ? "" : " ") + call;
}

constexpr const wchar_t* kClass = L"TestImWindow";
// Set by RegisterCallback and cleared by Deselect; mouse input is ignored while it is null.
IIMCallback* g_callback = nullptr;
// Records whether the last press was on the left half, so a release acts like its press even if
// the pointer has moved to the other half.
bool g_leftDown = false;

LRESULT KeysProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    RECT client {};
    GetClientRect(window, &client);
    // An x below half the client width counts as left: with a 200-pixel client, 99 is left and 100
    // is right. It is computed for every message, but only the button cases use it.
    const bool left = GET_X_LPARAM(lParam) < client.right / 2;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        if (!g_callback)
            return 0;
        const bool down = message == WM_LBUTTONDOWN;
        if (down)
            g_leftDown = left;
        if (down ? left : g_leftDown) {
            // A press sends 'X' with the down flag, and a release sends it with the previous-down
            // and no-character flags. The one-entry arrays pair that shift state with the
            // character 'x'.
            UINT shift = down ? KeyStateDownFlag : (KeyStatePrevDownFlag | KeyShiftNoCharacterFlag);
            UINT character = L'x';
            g_callback->SendCharEvents('X', shift, 1, &shift, &character);
        } else {
            // The right half sends a silent Backspace, which is a key-up on release.
            g_callback->SendVirtualKey(BYTE(VK_BACK), KEYEVENTF_SILENT | (down ? 0 : KEYEVENTF_KEYUP));
        }
        return 0;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class CInputMethod final : public CComObject<IInputMethod, IID_IInputMethod> {
public:
    CInputMethod() { ++g_objects; }

    HRESULT Select(HWND panel) override
    {
        Log("Select");
        WNDCLASSW wc {};
        wc.lpfnWndProc = KeysProc;
        wc.lpszClassName = kClass;
        // RegisterClassW fails while the class still exists, and Deselect unregisters it so a
        // later Select can succeed. The keys window then fills the panel's client area as its
        // child.
        if (!RegisterClassW(&wc))
            return E_FAIL;
        RECT client {};
        GetClientRect(panel, &client);
        m_window = CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, panel,
                                   nullptr, nullptr, nullptr);
        return S_OK;
    }
    HRESULT Deselect() override
    {
        Log("Deselect");
        DestroyWindow(m_window);
        UnregisterClassW(kClass, nullptr);
        // Clearing the callback makes KeysProc ignore any mouse input that comes after
        // deselection.
        g_callback = nullptr;
        return S_OK;
    }
    HRESULT Showing() override
    {
        Log("Showing");
        return S_OK;
    }
    HRESULT Hiding() override
    {
        Log("Hiding");
        return S_OK;
    }
    HRESULT GetInfo(IMINFO* info) override
    {
        Log("GetInfo");
        // Reports a docked panel the size of the keys window's current client area.
        info->fdwFlags = SIPF_DOCKED;
        GetClientRect(m_window, &info->rcSipRect);
        return S_OK;
    }
    HRESULT ReceiveSipInfo(SIPINFO* info) override
    {
        const int width = info->rcSipRect.right - info->rcSipRect.left;
        const int height = info->rcSipRect.bottom - info->rcSipRect.top;
        // A 240 by 80 rectangle logs "ReceiveSipInfo 240x80", and the keys window is resized to
        // match without repainting.
        Log("ReceiveSipInfo " + std::to_string(width) + "x" + std::to_string(height));
        MoveWindow(m_window, 0, 0, width, height, FALSE);
        return S_OK;
    }
    HRESULT RegisterCallback(IIMCallback* callback) override
    {
        Log("RegisterCallback");
        g_callback = callback;
        return S_OK;
    }
    // This and the next two methods accept the call and do nothing.
    HRESULT GetImData(DWORD, void*) override { return S_OK; }
    HRESULT SetImData(DWORD, void*) override { return S_OK; }
    HRESULT UserOptionsDlg(HWND) override { return S_OK; }

private:
    ~CInputMethod() override { --g_objects; }

    HWND m_window { nullptr };
};

std::wstring ClassKey()
{
    return L"CLSID\\" + GuidText(CLSID_TestInputMethod);
}

}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_TestInputMethod))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new CComClassFactory<CInputMethod>;
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return g_objects == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    const std::wstring self = Device::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    const std::wstring server = ClassKey() + L"\\InprocServer32";
    const bool ok = Device::RegistrySetString(HKEY_CLASSES_ROOT, ClassKey().c_str(), nullptr, L"Test Input Method")
        && Device::RegistrySetString(HKEY_CLASSES_ROOT, server.c_str(), nullptr, self)
        && Device::RegistrySetString(HKEY_CLASSES_ROOT, (ClassKey() + L"\\IsSIPInputMethod").c_str(), nullptr, L"1");
    return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    return RegDeleteKeyW(HKEY_CLASSES_ROOT, ClassKey().c_str()) == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

extern "C" __attribute__((visibility("default"))) const char* TestInputMethodLog()
{
    // The returned pointer is valid only until the log next changes, through Log or
    // TestInputMethodClear.
    return g_log.c_str();
}

extern "C" __attribute__((visibility("default"))) void TestInputMethodClear()
{
    g_log.clear();
}
