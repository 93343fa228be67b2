/*
 * Tests the device registry, which is stored as a text file in the temporary folder's device
 * directory. It covers values that survive Device::ReloadRegistry, key deletion, damaged files,
 * depth limits, the profile's initial values, and change notifications sent to windows. Each test
 * first creates a TempFolder; the profile test shows that this starts a fresh device. The file is
 * current once a key is closed, since the deep-key test reads it straight after RegCloseKey. A
 * reload parses it back; a file that fails to parse is renamed with a ".damaged" suffix and
 * defaults apply.
 */
#include "platform/Registry.h"

#include "support/TempFolder.h"

#include "platform/Clock.h"
#include "platform/Windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Key paths match regardless of case, as the reload test shows by reading through
// "SOFTWARE\\quillfern".
constexpr const wchar_t* kSettings = L"Software\\Quillfern\\Horavista";

LONG SetDword(HKEY key, const wchar_t* name, DWORD value)
{
    // A DWORD is stored as its four raw bytes.
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LONG SetString(HKEY key, const wchar_t* name, const std::wstring& text)
{
    // REG_SZ sizes are in bytes and include the terminating null, so "default" takes (7 + 1) × 2 =
    // 16 bytes.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(WCHAR)));
}

}

TEST(Registry, ValuesSurviveAReload)
{
    TempFolder folder;
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettings, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // The fresh device has no such key yet, so creation reports REG_CREATED_NEW_KEY rather than
    // opening an existing key.
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(SetDword(key, L"Use24", 1), ERROR_SUCCESS);
    // Quotes, a backslash, Cyrillic and a newline all have to survive the text file's escaping.
    EXPECT_EQ(SetString(key, L"Nm", L"DejaVu \"Sans\" \\ Москва\nnext"), ERROR_SUCCESS);
    // A null name sets the key's default value.
    EXPECT_EQ(SetString(key, nullptr, L"default"), ERROR_SUCCESS);
    // Non-zero first and last bytes show that the whole length of a binary value is kept.
    BYTE keymap[72] = {};
    keymap[0] = 0x31;
    keymap[71] = 0xFF;
    EXPECT_EQ(RegSetValueExW(key, L"Keymap", 0, REG_BINARY, keymap, sizeof keymap), ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY empty = nullptr;
    // A key with no values must still survive the reload, and the later open reaches it through
    // "{x}" in a different case.
    RegCreateKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{X}\\Programmable", 0, nullptr, 0, 0, nullptr, &empty, nullptr);
    RegCloseKey(empty);

    Device::ReloadRegistry();
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, kSettings, L"use24", 0), 1u); // names ignore case
    EXPECT_EQ(Device::RegistryString(HKEY_CURRENT_USER, L"SOFTWARE\\quillfern\\Horavista", L"Nm", L""),
              L"DejaVu \"Sans\" \\ Москва\nnext");
    EXPECT_EQ(Device::RegistryString(HKEY_CURRENT_USER, kSettings, nullptr, L""), L"default");
    // Reading a string value as a DWORD returns the given default instead of reinterpreting its
    // bytes.
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, kSettings, L"Nm", 7), 7u); // not a DWORD
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettings, 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE back[72] = {};
    DWORD type = 0;
    // A 10-byte buffer is too small for 72 bytes, so the query returns ERROR_MORE_DATA and sets
    // size to 72. The second call then succeeds with that size.
    DWORD size = 10;
    EXPECT_EQ(RegQueryValueExW(key, L"Keymap", nullptr, &type, back, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 72u);
    EXPECT_EQ(RegQueryValueExW(key, L"Keymap", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::memcmp(back, keymap, 72), 0);
    // A value that does not exist reports ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, &type, back, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{x}\\Programmable", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(Registry, DeletingAKeyTakesItsTreeAndStalesItsHandles)
{
    TempFolder folder;
    HKEY clsid = nullptr;
    HKEY inner = nullptr;
    // Creating the inner key also creates CLSID and {ED} along its path.
    RegCreateKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{ED}\\InprocServer32", 0, nullptr, 0, 0, nullptr, &inner, nullptr);
    SetString(inner, L"ThreadingModel", L"Free");
    RegCreateKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, nullptr, 0, 0, nullptr, &clsid, nullptr);

    // The delete is not refused because {ED} has a subkey; it removes the whole tree.
    EXPECT_EQ(RegDeleteKeyW(clsid, L"{ED}"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(clsid, L"{ED}"), ERROR_FILE_NOT_FOUND);
    // inner still refers to the deleted key, so writing through it reports ERROR_KEY_DELETED.
    EXPECT_EQ(SetString(inner, L"ThreadingModel", L"Both"), ERROR_KEY_DELETED);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{ED}\\InprocServer32", 0, 0, &gone), ERROR_FILE_NOT_FOUND);
    // The parent stays.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, 0, &gone), ERROR_SUCCESS);
    RegCloseKey(gone);
    RegCloseKey(inner);
    RegCloseKey(clsid);

    EXPECT_EQ(RegDeleteValueW(HKEY_CURRENT_USER, L"Nothing"), ERROR_FILE_NOT_FOUND);
    // An empty subkey name is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L""), ERROR_INVALID_PARAMETER);
}

TEST(Registry, DamagedOrInterruptedFiles)
{
    TempFolder folder;
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kSettings, 0, nullptr, 0, 0, nullptr, &key, nullptr);
    SetDword(key, L"Theme", 2);
    RegCloseKey(key);
    // The path is kept to check which files exist beside the registry after each reload.
    const std::string file = Device::RegistryFile();
    // The valid text is saved so it can be restored at the end.
    const std::string good = folder.ReadFile("device/registry.txt");

    // A write that died before its rename leaves a stray temporary file: the registry is
    // still the last whole one.
    folder.WriteFile("device/registry.txt.tmp", "HORAVISTA-REGISTRY 1\n[HKEY_CURR");
    // The reload reads only registry.txt and leaves the .tmp file unused, so Theme is still 2.
    Device::ReloadRegistry();
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, kSettings, L"Theme", 0), 2u);

    // Each text breaks in a different way: it is empty, has a wrong header, has a value before any
    // section, has a DWORD not written as eight hex digits, names an unknown root, has a bad hex
    // digit, or leaves a string unclosed.
    const char* damaged[] = { "", "not a registry\n", "HORAVISTA-REGISTRY 1\n\"Theme\"=dword:00000002\n",
                              "HORAVISTA-REGISTRY 1\n[HKEY_CURRENT_USER]\n\"Theme\"=dword:2\n",
                              "HORAVISTA-REGISTRY 1\n[HKEY_NOWHERE\\x]\n",
                              "HORAVISTA-REGISTRY 1\n[HKEY_CURRENT_USER]\n\"Keymap\"=hex(3):0g\n",
                              "HORAVISTA-REGISTRY 1\n[HKEY_CURRENT_USER]\n\"Nm\"=sz:\"open\n" };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        folder.WriteFile("device/registry.txt", text);
        Device::ReloadRegistry();
        EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, kSettings, L"Theme", 9), 9u); // defaults apply
        // The damaged file is renamed with ".damaged", and no registry file is left under the old
        // name.
        EXPECT_TRUE(std::filesystem::exists(file + ".damaged"));
        EXPECT_FALSE(std::filesystem::exists(file));
        // It is removed so that the next case's check sees only the file that case produced.
        std::filesystem::remove(file + ".damaged");
    }
    folder.WriteFile("device/registry.txt", good);
    Device::ReloadRegistry();
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, kSettings, L"Theme", 0), 2u);
}

TEST(Registry, DeepKeysAreWrittenOnceAndAbsurdDepthsRefused)
{
    TempFolder folder;
    // 64 levels, the most a key may have: written as one section, and read back.
    std::wstring deep = L"Deep";
    // This appends 63 "\\K" parts to "Deep", giving 64 levels.
    for (int level = 2; level <= 64; ++level)
        deep += L"\\K";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, deep.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, L"Value", 5), ERROR_SUCCESS);
    HKEY deeper = nullptr;
    // A 65th level is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegCreateKeyExW(key, L"OneMore", 0, nullptr, 0, 0, nullptr, &deeper, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
    const std::string text = folder.ReadFile("device/registry.txt");
    std::size_t sections = 0;
    // The loop counts section headers for the deep path. Keys that only lie along a deeper path
    // get no section of their own, so exactly one header is found.
    for (std::size_t at = text.find("[HKEY_CURRENT_USER\\Deep"); at != std::string::npos;
         at = text.find("[HKEY_CURRENT_USER\\Deep", at + 1))
        ++sections;
    EXPECT_EQ(sections, 1u);
    Device::ReloadRegistry();
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, deep.c_str(), L"Value", 0), 5u);

    // A file nesting a key 65, 10 000 or 400 000 levels deep is a damaged file: set aside,
    // defaults apply, and nothing deep is built (or freed) at all.
    for (const int depth : { 65, 10000, 400000 }) {
        SCOPED_TRACE(depth);
        std::string path = "[HKEY_CURRENT_USER";
        // This builds a header with depth parts below the root.
        for (int level = 0; level < depth; ++level)
            path += "\\k";
        folder.WriteFile("device/registry.txt", "HORAVISTA-REGISTRY 1\n" + path + "]\n\"V\"=dword:00000001\n");
        Device::ReloadRegistry();
        // Theme reads as the default 9, so the whole file was rejected, not just the deep section.
        EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, kSettings, L"Theme", 9), 9u);
        EXPECT_TRUE(std::filesystem::exists(Device::RegistryFile() + ".damaged"));
        std::filesystem::remove(Device::RegistryFile() + ".damaged");
    }
}

TEST(Registry, NewDeviceHasItsProfilesValues)
{
    TempFolder folder;
    // A fresh device already holds its profile's values, so each read here returns the stored
    // value rather than the default passed in.
    EXPECT_EQ(Device::RegistryString(HKEY_LOCAL_MACHINE, L"System\\GDI\\SYSFNT", L"Nm", L""), L"DejaVu Sans");
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, L"Software\\Microsoft\\Shell", L"HasKeyboard", 9), 0u);
    EXPECT_EQ(Device::RegistryDword(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Color", L"BaseHue", 9), 0u);
    EXPECT_EQ(Device::RegistryDword(HKEY_LOCAL_MACHINE, L"System\\State\\Connections\\Desktop", L"Count", 9), 0u);
    EXPECT_EQ(Device::RegistryDword(HKEY_LOCAL_MACHINE, L"System\\State\\Hardware", L"WiFi", 9), 0u);
}

TEST(Registry, WatchedValuesNotifyTheirWindow)
{
    TempFolder folder;
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"TestWatcher";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, L"TestWatcher", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    HREGNOTIFY hue = nullptr;
    HREGNOTIFY time = nullptr;
    // Changes to BaseHue post WM_USER + 8 to the window with wParam 3.
    ASSERT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Color", L"BaseHue", window, WM_USER + 8, 3,
                                   nullptr, &hue), S_OK);
    // Changes to the clock's Time value post WM_TIMER with wParam 7.
    ASSERT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, L"System\\State\\DateTime", L"Time", window, WM_TIMER, 7,
                                   nullptr, &time), S_OK);
    // This removes one waiting message of that type and returns its wParam, or -1 when none is
    // queued.
    const auto next = [&](UINT message) {
        MSG msg {};
        return PeekMessageW(&msg, window, message, message, PM_REMOVE) ? int(msg.wParam) : -1;
    };

    HKEY color = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Color", 0, nullptr, 0, 0, nullptr, &color, nullptr);
    const DWORD value = 0x10005;
    // The value name is given in a different case and still matches the watch.
    RegSetValueExW(color, L"basehue", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegSetValueExW(color, L"Other", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    EXPECT_EQ(next(WM_USER + 8), 3);
    EXPECT_EQ(next(WM_USER + 8), -1); // the other value notifies nobody
    RegCloseKey(color);

    // The minute value follows the device clock.
    DeviceClock::SetFixed(SYSTEMTIME { 2026, 12, 0, 13, 10, 0, 30, 0 });
    // Setting the clock may queue messages, so they are drained before counting.
    next(WM_TIMER);
    while (next(WM_TIMER) != -1) {
    }
    // From 10:00:30, 20 seconds reaches 10:00:50, still the same minute, so no message is sent.
    DeviceClock::Advance(20'000);
    EXPECT_EQ(next(WM_TIMER), -1);
    DeviceClock::Advance(20'000); // 10:01:10
    // Crossing into 10:01 posts one message with wParam 7.
    EXPECT_EQ(next(WM_TIMER), 7);
    // The real clock is restored so that later tests don't run on fixed time.
    DeviceClock::UseRealClock();

    EXPECT_EQ(RegistryCloseNotification(hue), S_OK);
    // A handle that has been closed is no longer valid, so closing it again returns E_INVALIDARG.
    EXPECT_EQ(RegistryCloseNotification(hue), E_INVALIDARG);
    RegistryCloseNotification(time);
    DestroyWindow(window);
    UnregisterClassW(L"TestWatcher", nullptr);
}
