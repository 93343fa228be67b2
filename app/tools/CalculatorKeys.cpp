/*
 * Defines the calculator keypad as a table of labels and function pointers, and routes other input
 * through it. KeypadKeyOfChar maps typed characters to keypad positions, and PressCalculatorLabel
 * runs a key by its label. The hardware key map turns a keyboard's characters into the characters
 * kKeymapChars lists before the converters dispatch them.
 */
#include "CalculatorKeys.h"

#include "CAppSettings.h"
#include "DeviceFlags.h"
#include "platform/InputPanel.h"

namespace {

template <char Digit>
void AppendChar(CCalculator& c)
{
    // Each instantiation has one null-terminated one-character string, static so its pointer
    // outlives the call.
    static constexpr char kText[] = { Digit, 0 };
    c.Append(kText);
}

void Multiply(CCalculator& c) { c.SetOperator(CCalculator::eMultiply); }
void Divide(CCalculator& c) { c.SetOperator(CCalculator::eDivide); }
void Add(CCalculator& c) { c.SetOperator(CCalculator::eAdd); }
void Subtract(CCalculator& c) { c.SetOperator(CCalculator::eSubtract); }
void ClearEntry(CCalculator& c) { c.ClearEntry(); }
void AllClear(CCalculator& c) { c.AllClear(); }
void MemoryStore(CCalculator& c) { c.MemoryStore(); }
void MemoryRecall(CCalculator& c) { c.MemoryRecall(); }
void MemoryClear(CCalculator& c) { c.MemoryClear(); }
void SquareRoot(CCalculator& c) { c.SquareRoot(); }
void Reciprocal(CCalculator& c) { c.Reciprocal(); }
void ChangeSign(CCalculator& c) { c.ChangeSign(); }
void Equals(CCalculator& c) { c.Equals(); }
void Backspace(CCalculator& c) { c.Backspace(); }

// A key that does the same with shift.
constexpr CalculatorKey Same(const wchar_t* label, void (*action)(CCalculator&))
{
    return { label, label, action, action };
}

} // namespace

// Positions count row by row from 0, five to a row: "4" is 5, "×" is 8 and "=" is 19.
// KeypadKeyOfChar's fixed numbers depend on this order.
const std::array<CalculatorKey, kCalculatorKeys> kCalculatorKeypad = { {
    Same(L"7", AppendChar<'7'>), Same(L"8", AppendChar<'8'>), Same(L"9", AppendChar<'9'>),
    Same(L"C", ClearEntry), Same(L"AC", AllClear),
    Same(L"4", AppendChar<'4'>), Same(L"5", AppendChar<'5'>), Same(L"6", AppendChar<'6'>),
    { L"\u00D7", L"M+", Multiply, MemoryStore }, { L"\u00F7", L"MR", Divide, MemoryRecall },
    Same(L"1", AppendChar<'1'>), Same(L"2", AppendChar<'2'>), Same(L"3", AppendChar<'3'>),
    { L"+", L"MC", Add, MemoryClear }, { L"-", L"\u221A", Subtract, SquareRoot },
    Same(L"0", AppendChar<'0'>), Same(L".", AppendChar<'.'>), Same(L"\u00B9/\u00D7", Reciprocal),
    Same(L"\u00B1", ChangeSign), Same(L"=", Equals),
} };

int KeypadKeyOfChar(WCHAR ch)
{
    switch (ch) {
    // The operator positions are written out here because × and ÷ are not the characters typed.
    // They must stay equal to the table.
    case L'*': return 8;
    case L'/': return 9;
    case L'+': return 13;
    case L'-': return 14;
    case L'=': return 19;
    default: break;
    }
    for (int key = 0; key < kCalculatorKeys; ++key) {
        const wchar_t* label = kCalculatorKeypad[std::size_t(key)].label;
        // Only digits and "." are looked up by label: '5' gives 6, while 'C' gives -1 even though
        // a key is labelled "C".
        if (label[0] == ch && label[1] == 0 && (ch == L'.' || (ch >= L'0' && ch <= L'9')))
            return key;
    }
    return -1;
}

bool PressCalculatorLabel(CCalculator& calculator, std::wstring_view label)
{
    struct Spelling {
        const wchar_t* label;
        void (*action)(CCalculator&);
    };
    static constexpr Spelling kSpellings[] = {
        { L"\u2190", Backspace }, { L"*", Multiply }, { L"/", Divide },    { L"-", Subtract },
        { L"sqrt", SquareRoot },  { L"+/-", ChangeSign }, { L"1/x", Reciprocal },
    };
    // Each key's label is tried before its shift label. Keys built with Same have both equal, so
    // either match runs the same action.
    for (const CalculatorKey& key : kCalculatorKeypad) {
        if (label == key.label) {
            key.action(calculator);
            return true;
        }
        if (label == key.shiftLabel) {
            key.shiftAction(calculator);
            return true;
        }
    }
    // Plain spellings are tried only after every keypad label, so a label found in both lists acts
    // as the keypad key.
    for (const Spelling& spelling : kSpellings) {
        if (label == spelling.label) {
            spelling.action(calculator);
            return true;
        }
    }
    return false;
}

// Slot order matches kKeymapLabels. Slot 4 delivers character 8 (backspace, labelled «) and slot 5
// character 13 (carriage return, labelled AC).
const std::array<WCHAR, kKeymapSlots> kKeymapChars = {
    L'7', L'8', L'9', L'0', 8, 13, L'4', L'5', L'6', L'.', L'*', L'/', L'1', L'2', L'3', L'=', L'+', L'-',
};

const std::array<const wchar_t*, kKeymapSlots> kKeymapLabels = {
    L"7", L"8", L"9", L"0", L"\u00AB", L"AC", L"4", L"5", L"6",
    L"\u2219", L"\u00D7", L"\u00F7", L"1", L"2", L"3", L"=", L"+", L"-",
};

WCHAR MapKeyChar(WCHAR ch, const Keymap& map)
{
    if (ch == 0)
        return ch; // 0 marks a free slot, never a key
    for (std::size_t slot = 0; slot < map.size(); ++slot) {
        // The first matching slot wins; a map changed only through AssignKey holds each character
        // in one slot.
        if (map[slot] == DWORD(ch))
            return kKeymapChars[slot];
    }
    return ch;
}

bool KeymapApplies()
{
    if (!IsPocketPC() || !HasKeyboard())
        return false;
    SIPINFO info {};
    info.cbSize = sizeof info;
    // A failed SipGetInfo counts as a hidden panel, so the map then applies.
    return !(SipGetInfo(&info) && (info.fdwFlags & SIPF_ON));
}

WCHAR TranslateKeyChar(WCHAR ch)
{
    return KeymapApplies() ? MapKeyChar(ch, CAppSettings::Instance().Values().keymap) : ch;
}

void AssignKey(Keymap& map, int slot, DWORD ch)
{
    if (slot < 0 || slot >= kKeymapSlots)
        return;
    // Clears only the first other slot holding ch, which is enough for maps changed only here.
    // Assigning 0 empties the slot.
    map[std::size_t(slot)] = ch;
    for (std::size_t other = 0; other < map.size(); ++other) {
        if (other != std::size_t(slot) && map[other] == ch) {
            map[other] = 0;
            break;
        }
    }
}
