// The test server: one class, its factory, and self-registration.

#include "platform/TestGreeter.h"

#include "platform/ComObject.h"

#include <atomic>

namespace {

// Counts live CGreeter objects; DllCanUnloadNow reports S_OK only when the count is zero.
std::atomic<int> g_objects { 0 };

class CGreeter final : public CComObject<ITestGreeter, IID_ITestGreeter> {
public:
    CGreeter() { ++g_objects; }
    int Twice(int value) override { return value * 2; }

private:
    // Private, so no code outside the class can delete an instance directly.
    ~CGreeter() override { --g_objects; }
};

std::wstring ClassKey()
{
    return L"CLSID\\" + GuidText(CLSID_TestGreeter);
}

}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    // The output is cleared first, so an unknown class leaves the caller holding nullptr.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_TestGreeter))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new CComClassFactory<CGreeter>;
    const HRESULT hr = factory->QueryInterface(iid, object);
    // Drops this function's own reference to the factory once QueryInterface has handed the caller
    // one of its own.
    factory->Release();
    return hr;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return g_objects == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    // The module path is found from the address of this exported function. The && chain stops at
    // the first registry write that fails.
    const std::wstring self = Device::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    const std::wstring server = ClassKey() + L"\\InprocServer32";
    const bool ok = Device::RegistrySetString(HKEY_CLASSES_ROOT, ClassKey().c_str(), nullptr, L"Test Greeter")
        && Device::RegistrySetString(HKEY_CLASSES_ROOT, server.c_str(), nullptr, self)
        && Device::RegistrySetString(HKEY_CLASSES_ROOT, server.c_str(), L"ThreadingModel", L"Free");
    return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    return RegDeleteKeyW(HKEY_CLASSES_ROOT, ClassKey().c_str()) == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}
