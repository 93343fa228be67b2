/*
 * Reads and writes the user's settings as typed values under one HKEY_CURRENT_USER key. Loading
 * starts from the struct's defaults and replaces a field only when its value has the expected type
 * and size, then clamps Theme and View. Saving writes every value plus the 72-byte keymap.
 * LoadProductPage reads one more string and returns it only if it passes a web-address check.
 */
#include "Settings.h"

#include "platform/Registry.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr const wchar_t* kKey = L"Software\\Quillfern\\Horavista";

// A DWORD value, or nothing when missing or stored with another type.
bool ReadDword(HKEY key, const wchar_t* name, DWORD& value)
{
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    // A value of another type or size, such as a string, counts as missing, so the caller keeps
    // its default.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof data)
        return false;
    value = data;
    return true;
}

void ReadFlag(HKEY key, const wchar_t* name, bool& flag)
{
    DWORD value = 0;
    // Any nonzero DWORD is true, and a missing value leaves the flag as it was.
    if (ReadDword(key, name, value))
        flag = value != 0;
}

bool WriteDword(HKEY key, const wchar_t* name, DWORD value)
{
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

}

Settings LoadSettings()
{
    Settings settings;
    HKEY key = nullptr;
    // With no key, as on a first run, every default stands.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return settings;
    ReadFlag(key, L"Use24", settings.use24);
    ReadFlag(key, L"UseFH", settings.useFH);
    ReadFlag(key, L"UseMPH", settings.useMPH);
    ReadFlag(key, L"UseMBAR", settings.useMBAR);
    ReadFlag(key, L"ShowIconBar", settings.showIconBar);
    DWORD value = 0;
    if (ReadDword(key, L"Theme", value))
        settings.theme = int(std::min<DWORD>(value, 2));
    if (ReadDword(key, L"View", value))
        settings.view = int(std::min<DWORD>(value, 3));

    // Eighteen little-endian 32-bit codes, only from a binary value of exactly that size.
    BYTE keymap[72] = {};
    DWORD type = 0;
    DWORD size = sizeof keymap;
    if (RegQueryValueExW(key, L"Keymap", nullptr, &type, keymap, &size) == ERROR_SUCCESS && type == REG_BINARY
        && size == sizeof keymap) {
        for (std::size_t i = 0; i < settings.keymap.size(); ++i) {
            const BYTE* b = keymap + 4 * i;
            // The lowest byte comes first: bytes 0x41 0x00 0x00 0x00 give code 0x41, the same
            // layout SaveSettings writes.
            settings.keymap[i] = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
        }
    }
    RegCloseKey(key);
    return settings;
}

bool SaveSettings(const Settings& settings)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    BYTE keymap[72];
    for (std::size_t i = 0; i < settings.keymap.size(); ++i) {
        for (int b = 0; b < 4; ++b)
            keymap[4 * i + std::size_t(b)] = BYTE(settings.keymap[i] >> (8 * b));
    }
    // The chain stops at the first failed write, so the values after it stay as they were. Bools
    // are written as 0 or 1.
    const bool ok = WriteDword(key, L"Use24", settings.use24) && WriteDword(key, L"UseFH", settings.useFH)
        && WriteDword(key, L"UseMPH", settings.useMPH) && WriteDword(key, L"UseMBAR", settings.useMBAR)
        && WriteDword(key, L"Theme", DWORD(settings.theme)) && WriteDword(key, L"View", DWORD(settings.view))
        && WriteDword(key, L"ShowIconBar", settings.showIconBar)
        && RegSetValueExW(key, L"Keymap", 0, REG_BINARY, keymap, sizeof keymap) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

std::wstring LoadProductPage()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return kDefaultProductPage;
    WCHAR address[2048] = {};
    DWORD type = 0;
    // The zeroed array keeps its last character out of the read, so the text ends in a terminator
    // even when the stored string has none. A longer string fails the read, and the default is
    // used.
    DWORD size = sizeof address - sizeof(WCHAR); // room for the terminator in any case
    const bool read = RegQueryValueExW(key, L"ProductPage", nullptr, &type, reinterpret_cast<BYTE*>(address), &size)
                          == ERROR_SUCCESS
        && type == REG_SZ;
    RegCloseKey(key);
    const std::wstring page = read ? std::wstring(address) : std::wstring();
    // Only a web address goes to the browser's opener: never a file, a program or an option.
    std::wstring scheme;
    for (wchar_t c : page.substr(0, 8))
        scheme += wchar_t(std::towlower(wint_t(c)));
    const bool web = (scheme.starts_with(L"http://") && page.size() > 7) || (scheme.starts_with(L"https://") && page.size() > 8);
    if (!web || page.find_first_of(L" \t\r\n") != std::wstring::npos)
        return kDefaultProductPage;
    return page;
}
