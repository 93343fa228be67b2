#pragma once
// The device's registry: three hives (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER,
// HKEY_CLASSES_ROOT) of keys with DWORD, string and binary values.
//
// A new device (no file yet) starts with the values its profile presets: the system font
// name ("Nm" under HKLM "System\GDI\SYSFNT"), "HasKeyboard" (HKCU "Software\Microsoft\Shell"),
// "BaseHue" (HKLM "Software\Microsoft\Color"), the desktop connection count and the Wi-Fi state
// (HKLM "System\State\Connections\Desktop" "Count", "System\State\Hardware" "WiFi").
//
// The hives live in one file in the device folder ("registry.txt"; see
// Device::RegistryFile). It is read at the first registry call, and rewritten through a
// temporary file and a rename after every change, so a crash never leaves half a
// registry. A file that cannot be read is set aside ("registry.txt.damaged") and the
// device starts from its defaults. Key and value names compare without regard to case.
// Any thread may call these.

#include "platform/Types.h"

#include <string>

struct RegistryKey;
struct HWND__;
using HKEY = RegistryKey*;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t(0x80000002u));

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Access rights, accepted; every handle may read and write.
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

// RegCreateKeyExW dispositions.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// `subKey` is a path of names joined by backslashes, e.g. L"Software\\Quillfern\\Horavista";
// null or empty opens the key itself.
LONG RegOpenKeyExW(HKEY key, const WCHAR* subKey, DWORD options, DWORD access, HKEY* result);
// Opens the key, creating it and any missing parents.
LONG RegCreateKeyExW(HKEY key, const WCHAR* subKey, DWORD reserved, WCHAR* keyClass, DWORD options,
                     DWORD access, void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

// A null or empty name is the key's default value. With `data` null, `*size` receives the
// size the value needs; a buffer too small gives ERROR_MORE_DATA and the size needed.
// String values are stored with their terminator; their size counts bytes of WCHAR.
LONG RegQueryValueExW(HKEY key, const WCHAR* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExW(HKEY key, const WCHAR* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, const WCHAR* name);
// Deletes the subkey with every key below it. Open handles to them fail from then on.
LONG RegDeleteKeyW(HKEY key, const WCHAR* subKey);
LONG RegFlushKey(HKEY key);

// Change notification: whenever `valueName` under root\subKey is set or deleted, `message`
// is posted to `window` with wParam = `id`. The key is created when missing. `condition`
// must be null (every change notifies).
struct RegistryNotification;
using HREGNOTIFY = RegistryNotification*;
HRESULT RegistryNotifyWindow(HKEY root, const WCHAR* subKey, const WCHAR* valueName, HWND__* window, UINT message,
                             DWORD id, void* condition, HREGNOTIFY* notify);
HRESULT RegistryCloseNotification(HREGNOTIFY notify);

namespace Device {

// The device's own values, kept up to date by it and never written to the file:
// HKEY_LOCAL_MACHINE "System\State\DateTime" "Time", the local time as 8 bytes of file time,
// rewritten at every minute change of the device clock (the message loop looks).
void UpdateClockValue();
// True once per minute change of the device clock (UTC minutes: every offset is whole minutes).
bool MinuteChanged();

// The device folder: HORAVISTA_DEVICE_DIR, or $XDG_DATA_HOME/horavista/device
// (~/.local/share/horavista/device), with a trailing slash.
std::string DeviceFolder();
std::string RegistryFile();

// Drops the registry in memory, so the next call reads the file again (tests, and a device
// folder that changed).
void ReloadRegistry();

// Convenience for the device's own code, servers registering themselves, and tests: a DWORD
// or string value (creating the key), or the value read back (the fallback when missing or
// of another type).
bool RegistrySetDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value);
bool RegistrySetString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value);
DWORD RegistryDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD fallback);
std::wstring RegistryString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& fallback);

}
