#pragma once
// The device's COM basics: GUIDs, IUnknown and class factories, and creating objects of
// in-process servers found in the registry (HKEY_CLASSES_ROOT "CLSID\{...}\InprocServer32",
// whose default value is the server library's path). A server library exports
// DllGetClassObject and DllCanUnloadNow, and usually DllRegisterServer and
// DllUnregisterServer; the device loads it with dlopen.

#include "platform/Registry.h"
#include "platform/Resources.h"

#include <string>

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using ULONG = std::uint32_t;

bool operator==(const GUID& a, const GUID& b);
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }

// "{ED216E07-1CDB-493e-B014-697E03B86357}" (either case) into a GUID; E_INVALIDARG otherwise.
HRESULT CLSIDFromString(const WCHAR* text, CLSID* clsid);
// The braced text form, upper case: "{ED216E07-1CDB-493E-B014-697E03B86357}". Returns the
// characters written with the terminator (39), 0 when `size` is too small.
int StringFromGUID2(REFGUID guid, WCHAR* text, int size);
std::wstring GuidText(REFGUID guid);

// The base of every interface. Objects are released, never deleted by their users.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT SELFREG_E_CLASS = HRESULT(0x80040201u);

using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using LPFNCANUNLOADNOW = HRESULT (*)();
using LPFNREGISTER = HRESULT (*)();

HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* server, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Unloads the server libraries that answer DllCanUnloadNow with S_OK.
void CoFreeUnusedLibraries();

// A code library, loaded with dlopen. A path in the phone's system folder
// ("Windows/Name.dll", "\Windows\Name.dll") names the device's system folder
// (Device::SystemFolder()) and the library "libName.so" there.
HMODULE LoadLibraryW(const WCHAR* path);
// An exported function of a code library; null for resource packs and unknown names.
void* GetProcAddressW(HMODULE module, const WCHAR* name);

namespace Device {

// Where the phone's "\Windows" folder lies: the device folder's "Windows/".
std::string SystemFolder();
// The host path LoadLibraryW opens for a program path.
std::string LibraryPath(const std::wstring& path);
// The full path of the library that holds `address` (a server's own file, to register).
std::wstring ModulePathOf(const void* address);

// Frees a code library; false for a handle that is not one (FreeLibrary tries both kinds).
bool FreeCodeLibrary(HMODULE module);

}
