// The test server: one class, its factory, and self-registration.

#include "platform/TestGreeter.h"

#include <atomic>

namespace {

std::atomic<int> g_objects { 0 };

template<typename Interface>
class CCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    CCounted() { ++g_objects; }
    virtual ~CCounted() { --g_objects; }

private:
    std::atomic<ULONG> m_references { 1 };
};

class CGreeter final : public CCounted<ITestGreeter> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ITestGreeter) {
            AddRef();
            *object = static_cast<ITestGreeter*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    int Twice(int value) override { return value * 2; }
};

class CFactory final : public CCounted<IClassFactory> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            AddRef();
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* greeter = new CGreeter;
        const HRESULT hr = greeter->QueryInterface(iid, object);
        greeter->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

std::wstring ClassKey()
{
    return L"CLSID\\" + GuidText(CLSID_TestGreeter);
}

}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_TestGreeter))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new CFactory;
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
    const bool ok = Device::RegistrySetString(HKEY_CLASSES_ROOT, ClassKey().c_str(), nullptr, L"Test Greeter")
        && Device::RegistrySetString(HKEY_CLASSES_ROOT, server.c_str(), nullptr, self)
        && Device::RegistrySetString(HKEY_CLASSES_ROOT, server.c_str(), L"ThreadingModel", L"Free");
    return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    return RegDeleteKeyW(HKEY_CLASSES_ROOT, ClassKey().c_str()) == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}
