#include "ShellFixture.h"

#include "platform/Controls.h"
#include "platform/InputPanel.h"
#include "platform/Module.h"
#include "platform/TestInputMethod.h"

#include <algorithm>

using shelltest::ShellFixture;

namespace {

class InputPanel : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        box = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 40, frame.Handle(), nullptr, nullptr,
                              nullptr);
        SetFocus(box);
        Device::RunUntilIdle();
        frame.log.clear();
    }
    std::wstring Typed() const
    {
        wchar_t text[64] = L"";
        GetWindowTextW(box, text, 64);
        return text;
    }
    // The top-level windows heard of a panel change this often.
    int Settings() const { return int(std::count(frame.log.begin(), frame.log.end(), "setting 12290")); }
    static SIPINFO Info()
    {
        SIPINFO info {};
        EXPECT_TRUE(SipGetInfo(&info));
        return info;
    }

    HWND box { nullptr };
};

// The panel lies at y [428, 588): the device keyboard's keys are 48 × 40.
POINT KeyboardKey(int row, int column)
{
    return POINT { column * 48 + 24, 428 + row * 40 + 20 };
}

}

TEST_F(InputPanel, DeviceKeyboardTypesIntoTheFocusedBox)
{
    CLSID current {};
    ASSERT_TRUE(SipGetCurrentIM(&current));
    EXPECT_TRUE(current == CLSID_DeviceKeyboard);
    EXPECT_FALSE(Info().fdwFlags & SIPF_ON);

    ASSERT_TRUE(SipShowIM(SIPF_ON));
    Device::RunUntilIdle();
    const SIPINFO shown = Info();
    EXPECT_EQ(shown.fdwFlags, SIPF_ON | SIPF_DOCKED);
    EXPECT_EQ(shown.rcVisibleDesktop.bottom, 428);
    for (const POINT key : { KeyboardKey(0, 0), KeyboardKey(1, 0), KeyboardKey(2, 9), KeyboardKey(3, 7), KeyboardKey(0, 9) })
        Tap(key.x, key.y);
    EXPECT_EQ(Typed(), L"1.0"); // 1, q, Backspace, ".", 0

    ASSERT_TRUE(SipShowIM(SIPF_OFF));
    EXPECT_FALSE(Info().fdwFlags & SIPF_ON);
    EXPECT_EQ(Settings(), 2); // shown, hidden
}

TEST_F(InputPanel, MethodFromTheRegistryIsDrivenAndTypes)
{
    HMODULE server = LoadLibraryW(Device::FromUtf8(TEST_IM_PATH).c_str());
    ASSERT_NE(server, nullptr);
    const auto registerServer = reinterpret_cast<LPFNREGISTER>(GetProcAddressW(server, L"DllRegisterServer"));
    const auto log = reinterpret_cast<TestInputMethodLogFn>(GetProcAddressW(server, L"TestInputMethodLog"));
    const auto clear = reinterpret_cast<TestInputMethodClearFn>(GetProcAddressW(server, L"TestInputMethodClear"));
    ASSERT_TRUE(registerServer && log && clear);
    ASSERT_EQ(registerServer(), S_OK);
    clear();

    CLSID method = CLSID_TestInputMethod;
    ASSERT_TRUE(SipSetCurrentIM(&method));
    EXPECT_STREQ(log(), "Select GetInfo ReceiveSipInfo 480x160 RegisterCallback");
    CLSID current {};
    ASSERT_TRUE(SipGetCurrentIM(&current));
    EXPECT_TRUE(current == CLSID_TestInputMethod);

    ASSERT_TRUE(SipShowIM(SIPF_ON));
    Tap(100, 500); // left half: "x"
    Tap(100, 500);
    Tap(400, 500); // right half: Backspace
    EXPECT_EQ(Typed(), L"x");
    EXPECT_STREQ(log(), "Select GetInfo ReceiveSipInfo 480x160 RegisterCallback Showing");

    // What the focused window receives: a character alone, and a key down and up (whose
    // character the message loop adds).
    SetFocus(frame.Handle());
    frame.log.clear();
    Tap(100, 500);
    Tap(400, 500);
    EXPECT_EQ(frame.log, (std::vector<std::string> { "char 120", "keydown 8", "char 8", "keyup 8" }));
    SetFocus(box);
    frame.log.clear();

    // An unknown method is refused and the current one stays.
    CLSID unknown = CLSID_TestInputMethod;
    unknown.Data1 ^= 1;
    EXPECT_FALSE(SipSetCurrentIM(&unknown));
    ASSERT_TRUE(SipGetCurrentIM(&current));
    EXPECT_TRUE(current == CLSID_TestInputMethod);

    // Back to the device keyboard: the method hides and goes.
    clear();
    CLSID keyboard = CLSID_DeviceKeyboard;
    ASSERT_TRUE(SipSetCurrentIM(&keyboard));
    EXPECT_STREQ(log(), "Hiding Deselect");
    EXPECT_EQ(Settings(), 1);
    Tap(KeyboardKey(1, 1).x, KeyboardKey(1, 1).y);
    EXPECT_EQ(Typed(), L"xw");
    SipShowIM(SIPF_OFF);
    CoFreeUnusedLibraries();
    FreeLibrary(server);
}
