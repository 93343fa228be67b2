#pragma once
// The calculator's keys: the keypad page's 20 keys with their labels and actions, the key
// labels the command line accepts, and the hardware key map that turns a keyboard's
// characters into calculator characters in the converters.

#include "CCalculator.h"

#include <array>
#include <string_view>

// ---- Keypad ------------------------------------------------------------------------------
struct CalculatorKey {
    const wchar_t* label;
    const wchar_t* shiftLabel;
    void (*action)(CCalculator&);
    void (*shiftAction)(CCalculator&);
};
// Row by row, 5 columns by 4 rows: 7 8 9 C AC / 4 5 6 × ÷ / 1 2 3 + - / 0 . ¹/× ± =, with
// shift × ÷ + - becoming M+ MR MC √.
constexpr int kCalculatorKeys = 20;
extern const std::array<CalculatorKey, kCalculatorKeys> kCalculatorKeypad;

// The keypad key a typed character stands for (digits, ".", "*", "/", "+", "-", "="; -1 for
// others): KeypadKeyOfChar(L'*') → 8, the "×" key.
int KeypadKeyOfChar(WCHAR ch);

// Acts on `calculator` as the key `label` does: a keypad label or shift label ("7", "÷",
// "M+", "√", "¹/×", "±"), "←" for backspace, or an ASCII spelling ("*", "/", "-", "sqrt",
// "+/-", "1/x"). False, and nothing done, for any other label.
bool PressCalculatorLabel(CCalculator& calculator, std::wstring_view label);

// ---- Hardware key map ---------------------------------------------------------------------
// 18 slots, each the character a hardware key delivers (0: none); kept as "Keymap".
constexpr int kKeymapSlots = 18;
using Keymap = std::array<DWORD, kKeymapSlots>;
// The calculator character each slot stands for, and its label on the assignment page.
extern const std::array<WCHAR, kKeymapSlots> kKeymapChars;
extern const std::array<const wchar_t*, kKeymapSlots> kKeymapLabels;

// `ch` translated by the map: the calculator character of the first slot holding `ch`, or
// `ch` itself when none does. MapKeyChar(L'q', map with slot 5 = 'q') → 13 (AC).
WCHAR MapKeyChar(WCHAR ch, const Keymap& map);
// Whether the map applies now: a touch-screen device with a hardware keyboard and the soft
// input panel hidden (its keys already deliver calculator characters).
bool KeymapApplies();
// What a converter page does with a typed character before DispatchChar: MapKeyChar with
// the settings' map when KeymapApplies, else `ch`. Window thread, settings created.
WCHAR TranslateKeyChar(WCHAR ch);

// Assigns the character `ch` to `slot` ([0, 17]); another slot holding `ch` is cleared, so
// a key stands for one action only.
void AssignKey(Keymap& map, int slot, DWORD ch);
