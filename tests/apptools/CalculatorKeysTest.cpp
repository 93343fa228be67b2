#include "CalculatorKeys.h"

#include "CAppSettings.h"
#include "DeviceFlags.h"

#include "support/PageHarness.h"

#include "platform/Display.h"
#include "platform/InputPanel.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

TEST(CalculatorKeys, KeypadKeysOfCharacters)
{
    const std::pair<WCHAR, int> rows[] = {
        { L'7', 0 }, { L'9', 2 },  { L'4', 5 },   { L'*', 8 },  { L'/', 9 },  { L'1', 10 }, { L'+', 13 },
        { L'-', 14 }, { L'0', 15 }, { L'.', 16 }, { L'=', 19 }, { L'C', -1 }, { L'x', -1 }, { 13, -1 },
    };
    for (const auto& [ch, key] : rows)
        EXPECT_EQ(KeypadKeyOfChar(ch), key) << char(ch);
    CCalculator calculator("Error");
    EXPECT_FALSE(PressCalculatorLabel(calculator, L"x"));
}

TEST(CalculatorKeys, MapTranslatesAssignedKeys)
{
    Keymap map {};
    map[5] = L'q';  // AC
    map[10] = L'w'; // *
    map[4] = 0x2190;
    struct Row {
        WCHAR in;
        WCHAR out;
    };
    const Row rows[] = {
        { L'q', 13 }, { L'w', L'*' }, { 0x2190, 8 }, { L'7', L'7' }, { L'e', L'e' }, { 0, 0 },
    };
    for (const Row& row : rows)
        EXPECT_EQ(MapKeyChar(row.in, map), row.out) << int(row.in);
    // The first slot in order wins when a stored map holds a key twice.
    map[1] = L'q';
    EXPECT_EQ(MapKeyChar(L'q', map), L'8');
}

TEST(CalculatorKeys, AssigningAKeyMovesIt)
{
    Keymap map {};
    AssignKey(map, 3, L'a');
    AssignKey(map, 7, L'b');
    AssignKey(map, 12, L'a'); // taken from slot 3
    Keymap expected {};
    expected[7] = L'b';
    expected[12] = L'a';
    EXPECT_EQ(map, expected);
    AssignKey(map, 12, L'c'); // replaced: 'a' is free again
    expected[12] = L'c';
    EXPECT_EQ(map, expected);
    AssignKey(map, 18, L'd');
    AssignKey(map, -1, L'd');
    EXPECT_EQ(map, expected);
}

namespace {

using KeymapDevice = PageHarness;

}

// The converters translate hardware keys only on a touch-screen device with a keyboard and
// while the soft input panel is hidden: the panel's own keys are calculator keys already.
TEST_F(KeymapDevice, TheMapAppliesOnlyWithAKeyboardAndThePanelHidden)
{
    OpenShell();
    CAppSettings::Instance().Values().keymap[5] = L'q';
    struct Row {
        DWORD keyboard;
        DWORD panel;
        WCHAR translated;
    };
    const Row rows[] = {
        { 1, SIPF_OFF, IsPocketPC() ? WCHAR(13) : L'q' },
        { 1, SIPF_ON, L'q' },
        { 0, SIPF_OFF, L'q' },
    };
    for (const Row& row : rows) {
        Device::RegistrySetDword(HKEY_CURRENT_USER, L"Software\\Microsoft\\Shell", L"HasKeyboard", row.keyboard);
        SipShowIM(row.panel);
        Device::RunUntilIdle();
        EXPECT_EQ(TranslateKeyChar(L'q'), row.translated) << row.keyboard << " " << row.panel;
        EXPECT_EQ(TranslateKeyChar(L'7'), L'7');
    }
    SipShowIM(SIPF_OFF);
}
