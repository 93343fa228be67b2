/*
 * Loads the numeric keypad input-method library and checks that registering it writes its class,
 * program-id, AppID and type-library entries, that unregistering removes them, and that its class
 * factory serves only its own class id. A second test registers the library, makes it the current
 * input panel and taps key centres computed from the panel rectangle as a 6 × 3 grid. It compares
 * the key messages a recording window receives, and checks the pressed-key colour on screen. The
 * test then restores the device keyboard and unregisters. Library frees the module on destruction,
 * so every call through its pointers happens inside the test that owns it.
 */
#include "support/TempFolder.h"

#include "platform/CWindow.h"
#include "platform/Com.h"
#include "platform/Display.h"
#include "platform/InputPanel.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/Screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// {ED216E07-1CDB-493e-B014-697E03B86357}
const CLSID kDigitpane = { 0xED216E07, 0x1CDB, 0x493E, { 0xB0, 0x14, 0x69, 0x7E, 0x03, 0xB8, 0x63, 0x57 } };
// Registry form of the class id in kDigitpane; every class path checked below is built from it.
const std::wstring kClassKey = L"CLSID\\{ED216E07-1CDB-493E-B014-697E03B86357}";

// The library as the program loads it, with its registration entry points.
struct Library {
    // Members initialise in declaration order, so the module is loaded before the three lookups
    // use it. A missing export leaves its pointer null.
    HMODULE module = LoadLibraryW(L"Windows/Digitpane.dll");
    LPFNREGISTER registerServer = reinterpret_cast<LPFNREGISTER>(GetProcAddressW(module, L"DllRegisterServer"));
    LPFNREGISTER unregisterServer = reinterpret_cast<LPFNREGISTER>(GetProcAddressW(module, L"DllUnregisterServer"));
    LPFNGETCLASSOBJECT getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddressW(module, L"DllGetClassObject"));
    // The module is freed on scope exit, after every call through the pointers above has returned.
    ~Library() { FreeLibrary(module); }
};

// Opens the key only to learn whether it exists and closes it at once. Any open failure, not only
// absence, reads as false.
bool KeyExists(const std::wstring& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

// Records what reaches it: "down 8", "up 8", "char 46".
class CRecorder final : public CWindow {
public:
    // One string per key message, in arrival order. Tests clear it before each action.
    std::vector<std::string> seen;

protected:
    // Key messages are recorded and answered with 0, and every other message goes on to the base
    // window procedure.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_KEYDOWN: seen.push_back("down " + std::to_string(wParam)); return 0;
        case WM_KEYUP: seen.push_back("up " + std::to_string(wParam)); return 0;
        case WM_CHAR: seen.push_back("char " + std::to_string(wParam)); return 0;
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }
};

}

TEST(Digitpane, RegistersItsEntriesAndRemovesThem)
{
    TempFolder folder;
    Library library;
    ASSERT_NE(library.module, nullptr);
    ASSERT_NE(library.registerServer, nullptr);

    // Something stale under the class key goes when it is replaced whole.
    Device::RegistrySetString(HKEY_CLASSES_ROOT, (kClassKey + L"\\Stale").c_str(), nullptr, L"x");
    // Registering twice must return S_OK both times. The stale subkey must be gone afterwards,
    // which shows the class key is rewritten whole rather than merged.
    ASSERT_EQ(library.registerServer(), S_OK);
    ASSERT_EQ(library.registerServer(), S_OK);
    EXPECT_FALSE(KeyExists(kClassKey + L"\\Stale"));
    EXPECT_EQ(Device::RegistryString(HKEY_CLASSES_ROOT, kClassKey.c_str(), nullptr, L""), L"Numeric Keypad");
    EXPECT_EQ(Device::RegistryString(HKEY_CLASSES_ROOT, (kClassKey + L"\\IsSIPInputMethod").c_str(), nullptr, L""), L"0");
    EXPECT_TRUE(KeyExists(kClassKey + L"\\Programmable"));
    const std::wstring server = Device::RegistryString(HKEY_CLASSES_ROOT, (kClassKey + L"\\InprocServer32").c_str(), nullptr, L"");
    // Only the file suffix is fixed; the folder part before it is not checked.
    EXPECT_TRUE(server.ends_with(L"/Windows/libDigitpane.so"));
    EXPECT_EQ(Device::RegistryString(HKEY_CLASSES_ROOT, (kClassKey + L"\\InprocServer32").c_str(), L"ThreadingModel", L""),
              L"Free");
    EXPECT_EQ(Device::RegistryString(HKEY_CLASSES_ROOT, L"Digitpane.DigitpaneImpl\\CurVer", nullptr, L""),
              L"Digitpane.DigitpaneImpl.1");
    EXPECT_EQ(Device::RegistryString(HKEY_CLASSES_ROOT, L"AppID\\Digitpane.DLL", L"AppID", L""),
              L"{A9E1DBC6-39FE-40D6-B5A5-751D1F3AE3B8}");
    EXPECT_EQ(Device::RegistryString(HKEY_CLASSES_ROOT, L"TypeLib\\{F154BCF0-6A45-4C0C-B2E9-082D1FB46118}\\1.0", nullptr, L""),
              L"Digitpane 1.0 Type Library");

    // Unregistering removes every entry that registration made, but the shared parent keys AppID
    // and CLSID must survive.
    ASSERT_EQ(library.unregisterServer(), S_OK);
    for (const wchar_t* gone : { L"CLSID\\{ED216E07-1CDB-493E-B014-697E03B86357}", L"Digitpane.DigitpaneImpl",
                                 L"Digitpane.DigitpaneImpl.1", L"AppID\\Digitpane.DLL",
                                 L"AppID\\{A9E1DBC6-39FE-40D6-B5A5-751D1F3AE3B8}" })
        EXPECT_FALSE(KeyExists(gone)) << Device::ToUtf8(gone);
    EXPECT_TRUE(KeyExists(L"AppID"));
    EXPECT_TRUE(KeyExists(L"CLSID"));

    // Only its own class is served.
    void* factory = nullptr;
    CLSID other = kDigitpane;
    // Flipping one bit of the last byte gives an id that differs from kDigitpane in that bit only,
    // so the factory must compare the whole id.
    other.Data4[7] ^= 1;
    EXPECT_EQ(library.getClassObject(other, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(library.getClassObject(kDigitpane, IID_IClassFactory, &factory), S_OK);
    // The factory obtained on success is released so the library can be unloaded later.
    static_cast<IClassFactory*>(factory)->Release();
}

TEST(Digitpane, KeysReachTheFocusedWindowThroughTheInputPanel)
{
    TempFolder folder;
    Library library;
    ASSERT_EQ(library.registerServer(), S_OK);
    CWindow::RegisterWindowClass(L"TestKeypadTarget");
    CRecorder target;
    ASSERT_TRUE(target.Create(L"TestKeypadTarget", L"", WS_VISIBLE, RECT { 0, 0, 100, 100 }));
    // The keypad sends its keys to the focused window, so the recorder must hold focus before any
    // tap.
    SetFocus(target.Handle());

    CLSID keypad = kDigitpane;
    ASSERT_TRUE(SipSetCurrentIM(&keypad));
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    // Pending messages run first so the panel is shown and SipGetInfo reports its final rectangle.
    Device::RunUntilIdle();
    SIPINFO info {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(SipGetInfo(&info));
    const RECT panel = info.rcSipRect;
    // The panel is split into 6 columns and 3 rows, so a 240 × 90 panel gives 40 × 30 cells.
    // Integer division drops any remainder pixels at the right and bottom.
    const int cellWidth = (panel.right - panel.left) / 6;
    const int cellHeight = (panel.bottom - panel.top) / 3;
    // The centre of key `index` on the screen.
    const auto keyAt = [&](int index) {
        // Keys are numbered row by row. With 40 × 30 cells, index 14 is column 2 of row 2, centred
        // at left + 100 and top + 75.
        return POINT { panel.left + (index % 6) * cellWidth + cellWidth / 2, panel.top + (index / 6) * cellHeight + cellHeight / 2 };
    };

    struct Row {
        int key;
        std::vector<std::string> seen;
    };
    // Character keys yield only WM_CHAR, while backspace and return yield a down, char, up
    // sequence for the same key code.
    const Row rows[] = {
        { 9, { "char 46" } },                     // "∙" gives "."
        { 10, { "char 42" } },                    // "×" gives "*"
        { 3, { "char 48" } },                     // "0"
        { 4, { "down 8", "char 8", "up 8" } },    // "«": backspace down on the tap, up on release
        { 5, { "down 13", "char 13", "up 13" } }, // "AC": return
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        target.seen.clear();
        const POINT at = keyAt(row.key);
        Device::Tap(at.x, at.y);
        Device::RunUntilIdle();
        EXPECT_EQ(target.seen, row.seen);
    }

    // A held key is white until released; sliding off still releases the key first pressed.
    const POINT seven = keyAt(0);
    // A point inside key 0 near its bottom-left corner, away from the centre where the stylus goes
    // down.
    const POINT nearCorner { seven.x - cellWidth / 2 + 3, seven.y + cellHeight / 2 - 4 };
    target.seen.clear();
    Device::StylusDown(seven.x, seven.y);
    Device::RunUntilIdle();
    const Device::ScreenPixels screen = Device::Screen();
    // Each screen pixel is 4 bytes in blue, green, red order, which is why the RGB calls below
    // take pixel[2] first.
    const BYTE* pixel = screen.pixels + nearCorner.y * screen.pitch + nearCorner.x * 4;
    EXPECT_EQ(RGB(pixel[2], pixel[1], pixel[0]), RGB(255, 255, 255));
    // The review folder may not exist yet. The pictures saved there are for inspection only and
    // are not compared.
    std::filesystem::create_directories(HV_REVIEW_DIR);
    Device::SaveScreenPng(std::string(HV_REVIEW_DIR) + "/keypad-pressed.png");
    const POINT other = keyAt(14);
    Device::StylusMove(other.x, other.y);
    Device::StylusUp(other.x, other.y);
    Device::RunUntilIdle();
    EXPECT_NE(RGB(pixel[2], pixel[1], pixel[0]), RGB(255, 255, 255));
    // Only key 0's character arrives, even though the stylus lifted over key 14, because the
    // release goes to the key first pressed.
    EXPECT_EQ(target.seen, (std::vector<std::string> { "char 55" }));
    Device::SaveScreenPng(std::string(HV_REVIEW_DIR) + "/keypad.png");

    // The device keyboard is made current again before the window is destroyed and the keypad
    // unregistered, so the panel no longer uses the keypad when its entries are removed.
    SipShowIM(SIPF_OFF);
    CLSID keyboard = CLSID_DeviceKeyboard;
    SipSetCurrentIM(&keyboard);
    Device::RunUntilIdle();
    target.Destroy();
    library.unregisterServer();
    // Lets COM unload the keypad library now that nothing holds its objects.
    CoFreeUnusedLibraries();
}
