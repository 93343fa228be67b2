/*
 * Provides a small in-process COM runtime over dlopen. GUIDs are compared, parsed and printed in
 * the braced registry form. CoGetClassObject reads a class's InprocServer32 path from
 * HKEY_CLASSES_ROOT, maps it to a host library path, loads the library once into a shared table
 * and calls its DllGetClassObject; CoCreateInstance goes through that class factory. Servers stay
 * loaded until CoFreeUnusedLibraries closes those whose DllCanUnloadNow is missing or returns
 * S_OK. LoadLibraryW hands out tagged CodeModule handles, separate from that table, which
 * GetProcAddressW and FreeCodeLibrary accept only when the tag matches.
 */
#include "platform/Com.h"
#include "platform/Module.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <dlfcn.h>
#include <map>
#include <mutex>

// {00000000-0000-0000-C000-000000000046}
const IID IID_IUnknown = { 0x00000000, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
// {00000001-0000-0000-C000-000000000046}
const IID IID_IClassFactory = { 0x00000001, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };

namespace {

// A loaded code library. Starts with a tag, as resource packs do, so a module handle
// tells which it is.
struct CodeModule {
    static constexpr std::uint32_t kTag = 0x4C444F43;
    std::uint32_t tag { kTag };
    void* library { nullptr };
};

CodeModule* AsCode(HMODULE module)
{
    auto* m = reinterpret_cast<CodeModule*>(module);
    // Returns null for a null handle and for any handle whose first 32 bits are not kTag.
    return m && m->tag == CodeModule::kTag ? m : nullptr;
}

// Server libraries loaded by CoGetClassObject, by path; kept until they may unload.
std::mutex g_serversLock;
std::map<std::string, void*>& Servers()
{
    static std::map<std::string, void*> servers;
    return servers;
}

int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    // Upper-casing lets lowercase digits through: 'b' gives 11; anything outside 0-9 and A-F gives
    // −1.
    c = wchar_t(std::towupper(wint_t(c)));
    return c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
}

}

bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3
        && std::equal(a.Data4, a.Data4 + 8, b.Data4);
}

HRESULT CLSIDFromString(const WCHAR* text, CLSID* clsid)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (!text || !clsid || std::wcslen(text) != 38 || text[0] != L'{' || text[37] != L'}')
        return E_INVALIDARG;
    // Reads 16 bytes, each as two hex digits, and skips the dash at positions 9, 14, 19 and 24. A
    // string of 38 characters ends at the closing brace, position 37.
    BYTE bytes[16];
    int at = 1;
    for (int i = 0; i < 16; ++i) {
        if (at == 9 || at == 14 || at == 19 || at == 24) {
            if (text[at] != L'-')
                return E_INVALIDARG;
            ++at;
        }
        const int high = HexValue(text[at]);
        const int low = HexValue(text[at + 1]);
        if (high < 0 || low < 0)
            return E_INVALIDARG;
        bytes[i] = BYTE(high * 16 + low);
        at += 2;
    }
    // The first three fields are built most significant byte first, so "{00000001-..." gives Data1
    // = 1. The last eight bytes are copied in text order.
    clsid->Data1 = DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3];
    clsid->Data2 = WORD(bytes[4] << 8 | bytes[5]);
    clsid->Data3 = WORD(bytes[6] << 8 | bytes[7]);
    std::copy(bytes + 8, bytes + 16, clsid->Data4);
    return S_OK;
}

int StringFromGUID2(REFGUID guid, WCHAR* text, int size)
{
    // 38 characters plus the terminator need 39.
    if (!text || size < 39)
        return 0;
    std::swprintf(text, std::size_t(size), L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1,
                  guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    // The count includes the terminator.
    return 39;
}

std::wstring GuidText(REFGUID guid)
{
    WCHAR text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}

HRESULT CoInitializeEx(void*, DWORD)
{
    // No per-thread state is kept, and the arguments are ignored.
    return S_OK;
}

void CoUninitialize()
{
    // Leaving COM only unloads servers that report they may unload.
    CoFreeUnusedLibraries();
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Only in-process servers are supported.
    if (!(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    const std::wstring key = L"CLSID\\" + GuidText(clsid) + L"\\InprocServer32";
    // The server path is the key's default value; an empty or missing value means the class is not
    // registered.
    const std::wstring path = Device::RegistryString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, L"");
    if (path.empty())
        return REGDB_E_CLASSNOTREG;

    const std::string library = Device::LibraryPath(path);
    void* handle = nullptr;
    {
        std::lock_guard lock(g_serversLock);
        auto& servers = Servers();
        auto it = servers.find(library);
        // The first request loads the library; later ones reuse the handle until
        // CoFreeUnusedLibraries closes it.
        if (it == servers.end()) {
            handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                return REGDB_E_CLASSNOTREG;
            it = servers.emplace(library, handle).first;
        }
        handle = it->second;
    }
    const auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(::dlsym(handle, "DllGetClassObject"));
    if (!getClassObject)
        return CLASS_E_CLASSNOTAVAILABLE;
    // The server's result and object are returned unchanged.
    return getClassObject(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    const HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    const HRESULT created = factory->CreateInstance(outer, iid, object);
    // The factory reference is released whether or not creation succeeded.
    factory->Release();
    return created;
}

void CoFreeUnusedLibraries()
{
    std::lock_guard lock(g_serversLock);
    std::erase_if(Servers(), [](const auto& entry) {
        const auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(::dlsym(entry.second, "DllCanUnloadNow"));
        // A library without DllCanUnloadNow is closed; one that has it is closed only on S_OK.
        if (canUnload && canUnload() != S_OK)
            return false;
        ::dlclose(entry.second);
        return true;
    });
}

HMODULE LoadLibraryW(const WCHAR* path)
{
    if (!path)
        return nullptr;
    // Each call opens the library again and gets its own CodeModule, apart from the server table.
    void* library = ::dlopen(Device::LibraryPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto* module = new CodeModule;
    module->library = library;
    return reinterpret_cast<HMODULE>(module);
}

void* GetProcAddressW(HMODULE handle, const WCHAR* name)
{
    CodeModule* module = AsCode(handle);
    if (!module || !name)
        return nullptr;
    // Names go to dlsym as UTF-8.
    return ::dlsym(module->library, Device::ToUtf8(name).c_str());
}

namespace Device {

std::string SystemFolder()
{
    return DeviceFolder() + "Windows/";
}

std::string LibraryPath(const std::wstring& path)
{
    std::wstring name = path;
    for (wchar_t& c : name) {
        if (c == L'\\')
            c = L'/';
    }
    for (const wchar_t* prefix : { L"/Windows/", L"Windows/" }) {
        const std::wstring p = prefix;
        // The prefix match is case-sensitive and needs at least one character after it. For
        // example, "\\Windows\\foo.dll" becomes "foo.dll" and then libfoo.so in the system folder.
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0) {
            std::wstring file = name.substr(p.size());
            // Only ".dll" or ".DLL" are renamed, and a bare ".dll" is not. Paths outside the
            // prefix only get their slashes turned.
            if (file.size() > 4 && (file.ends_with(L".dll") || file.ends_with(L".DLL")))
                file = L"lib" + file.substr(0, file.size() - 4) + L".so";
            return SystemFolder() + ToUtf8(file);
        }
    }
    return ToUtf8(name);
}

std::wstring ModulePathOf(const void* address)
{
    Dl_info info {};
    // An address in no loaded object gives an empty path.
    if (!::dladdr(address, &info) || !info.dli_fname)
        return {};
    return FromUtf8(info.dli_fname);
}

bool FreeCodeLibrary(HMODULE handle)
{
    CodeModule* module = AsCode(handle);
    // Handles not made by LoadLibraryW return false, and nothing is closed.
    if (!module)
        return false;
    ::dlclose(module->library);
    delete module;
    return true;
}

}
