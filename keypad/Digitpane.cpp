// The library's exports: the class factory and self-registration.

#include "CDigitpaneImpl.h"

#include <string>
#include <vector>

namespace {

// The class factory for CDigitpaneImpl: one static object, which DllGetClassObject hands out.
class CFactory final : public IClassFactory {
public:
    // Answers only for IUnknown and IClassFactory. Any other interface gives E_NOINTERFACE and
    // sets the out pointer to null.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The one factory lives as long as the library.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The new object starts with one reference. QueryInterface adds a second when it succeeds,
        // and the Release after it drops the creation reference, so the caller holds the only one.
        // When the interface is refused, the count falls back to zero.
        auto* keypad = new CDigitpaneImpl;
        const HRESULT hr = keypad->QueryInterface(iid, object);
        keypad->Release();
        return hr;
    }
    HRESULT LockServer(BOOL lock) override
    {
        // Locks and unlocks change the same counter that DllCanUnloadNow reads.
        lock ? ++KeypadServerReferences() : --KeypadServerReferences();
        return S_OK;
    }
};

CFactory g_factory;

// The keys the library writes, as (key, value name, text); a null name is the default value.
struct Entry {
    std::wstring key;
    const wchar_t* name;
    std::wstring value;
};

std::wstring Braced(REFGUID guid)
{
    return GuidText(guid);
}

std::wstring ClassKey()
{
    return L"CLSID\\" + Braced(CLSID_Digitpane);
}

std::vector<Entry> AppIdScript()
{
    // Two entries: the AppID key with the library's name, and the key for the library file name,
    // which points back to that AppID.
    return {
        { L"AppID\\" + Braced(APPID_Digitpane), nullptr, L"Digitpane" },
        { L"AppID\\Digitpane.DLL", L"AppID", Braced(APPID_Digitpane) },
    };
}

std::vector<Entry> ClassScript(const std::wstring& library)
{
    const std::wstring clsid = Braced(CLSID_Digitpane);
    // A versioned ProgID (.1) and a version-independent ProgID both map to the class, and CurVer
    // leads from the second to the first. The library path from DllRegisterServer is written as
    // both the in-process server and the type library's win32 file.
    return {
        { L"Digitpane.DigitpaneImpl.1", nullptr, L"DigitpaneImpl Class" },
        { L"Digitpane.DigitpaneImpl.1\\CLSID", nullptr, clsid },
        { L"Digitpane.DigitpaneImpl", nullptr, L"DigitpaneImpl Class" },
        { L"Digitpane.DigitpaneImpl\\CLSID", nullptr, clsid },
        { L"Digitpane.DigitpaneImpl\\CurVer", nullptr, L"Digitpane.DigitpaneImpl.1" },
        { ClassKey(), nullptr, L"Numeric Keypad" },
        { ClassKey() + L"\\ProgID", nullptr, L"Digitpane.DigitpaneImpl.1" },
        { ClassKey() + L"\\VersionIndependentProgID", nullptr, L"Digitpane.DigitpaneImpl" },
        { ClassKey() + L"\\IsSIPInputMethod", nullptr, L"0" },
        { ClassKey() + L"\\InprocServer32", nullptr, library },
        { ClassKey() + L"\\InprocServer32", L"ThreadingModel", L"Free" },
        { ClassKey() + L"\\TypeLib", nullptr, Braced(LIBID_DigitpaneLib) },
        // The type library's facts.
        { L"TypeLib\\" + Braced(LIBID_DigitpaneLib) + L"\\1.0", nullptr, L"Digitpane 1.0 Type Library" },
        { L"TypeLib\\" + Braced(LIBID_DigitpaneLib) + L"\\1.0\\0\\win32", nullptr, library },
        { L"Interface\\" + Braced(IID_IDigitpaneImpl), nullptr, L"IDigitpaneImpl Interface" },
        { L"Interface\\" + Braced(IID_IDigitpaneImpl) + L"\\TypeLib", nullptr, Braced(LIBID_DigitpaneLib) },
    };
}

// The keys that unregistering removes whole; the parents (AppID, CLSID, TypeLib, Interface)
// stay.
std::vector<std::wstring> OwnKeys()
{
    return { ClassKey(), L"Digitpane.DigitpaneImpl.1", L"Digitpane.DigitpaneImpl",
             L"TypeLib\\" + Braced(LIBID_DigitpaneLib), L"Interface\\" + Braced(IID_IDigitpaneImpl),
             L"AppID\\" + Braced(APPID_Digitpane), L"AppID\\Digitpane.DLL" };
}

// Stops at the first entry that cannot be written; entries already written stay in place.
bool Write(const std::vector<Entry>& script)
{
    for (const Entry& entry : script) {
        if (!Device::RegistrySetString(HKEY_CLASSES_ROOT, entry.key.c_str(), entry.name, entry.value))
            return false;
    }
    return true;
}

}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Any other class is refused before the factory is used.
    if (!(clsid == CLSID_Digitpane))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, object);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    // Unloading is allowed only when no object or lock is outstanding.
    return KeypadServerReferences() == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    // The registry entries point to this library's own path, found from the address of one of its
    // functions.
    const std::wstring library = Device::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    // The class key and its Programmable subkey are replaced whole, so nothing stale stays.
    RegDeleteKeyW(HKEY_CLASSES_ROOT, ClassKey().c_str());
    HKEY programmable = nullptr;
    // && short-circuits: a failed AppID write skips the class entries, and a failed class write
    // skips the Programmable key. Any failure returns SELFREG_E_CLASS.
    const bool ok = Write(AppIdScript()) && Write(ClassScript(library))
        && RegCreateKeyExW(HKEY_CLASSES_ROOT, (ClassKey() + L"\\Programmable").c_str(), 0, nullptr, 0, KEY_WRITE,
                           nullptr, &programmable, nullptr) == ERROR_SUCCESS;
    // The Programmable key is only created, never filled, so its handle is closed at once.
    if (programmable)
        RegCloseKey(programmable);
    return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    // The result of each delete is ignored, so unregistering returns S_OK even for keys that were
    // never written.
    for (const std::wstring& key : OwnKeys())
        RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    return S_OK;
}
