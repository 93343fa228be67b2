#pragma once
// Resource-only libraries: resource packs (format in ResourcePack.h) opened as data files,
// resources found by integer identifier and type, strings and soft-key menus loaded by
// identifier. A null module means the program's own resources.
//
// Any thread may read an open library; open and free it on one thread.

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;
using UINT = std::uint32_t;

// A resource name or type that is a number rather than text.
inline const WCHAR* MAKEINTRESOURCEW(UINT id)
{
    return reinterpret_cast<const WCHAR*>(std::uintptr_t(WORD(id)));
}
inline bool IS_INTRESOURCE(const WCHAR* name)
{
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}
inline const WCHAR* const RT_MENU = MAKEINTRESOURCEW(4);
inline const WCHAR* const RT_STRING = MAKEINTRESOURCEW(6);
inline const WCHAR* const RT_RCDATA = MAKEINTRESOURCEW(10);

constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x2;

// Opens a resource pack; only LOAD_LIBRARY_AS_DATAFILE is supported and `file` must be
// null. Null when the file is missing or not a whole, valid pack.
HMODULE LoadLibraryExW(const WCHAR* path, HANDLE file, DWORD flags);
BOOL FreeLibrary(HMODULE module);

// The program's own resources for a null name.
HMODULE GetModuleHandleW(const WCHAR* name);

// `name` must be an integer identifier; `type` an integer (RT_STRING, RT_MENU, …) or a
// name such as L"PNG" (compared without regard to case).
HRSRC FindResourceW(HMODULE module, const WCHAR* name, const WCHAR* type);
// The resource's bytes, valid until the library is freed; LockResource gives the pointer.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Copies string `id` into `buffer` (at most size − 1 characters, then a terminator) and
// returns its length; 0 when there is no such string. With size 0, *buffer receives a
// read-only pointer to the string (valid until the library is freed, terminated).
int LoadStringW(HINSTANCE module, UINT id, WCHAR* buffer, int size);

namespace Device {

// One key of a soft-key bar; `present` is false where the bar has no key.
struct MenuKey {
    UINT id { 0 };
    std::wstring text;
    bool present { true };
};

// The keys of menu resource `id`, left key first. False when the menu is missing or damaged.
bool LoadMenuKeys(HMODULE module, UINT id, std::vector<MenuKey>* keys);

// A pack held in memory (e.g. built into the executable), which must outlive the module.
HMODULE OpenResourcePack(const void* bytes, std::size_t size);

// Makes a pack in memory the program's own resources (the null module).
void SetProgramResources(const void* bytes, std::size_t size);

}
