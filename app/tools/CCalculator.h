#pragma once
// The converters' amount entry: a four-function pocket calculator fed one key at a time.
// Digits and a point build the entry text, operators chain ("5 + 3 × 2 =" shows 16, left to
// right), the entry text is what the converters convert. Texts are UTF-8 (digits, point and
// sign, or the localised error text). Window thread only; nothing here fails or throws.
//
//   CCalculator c;            // entry "0"
//   c.Append("2"); c.Append("."); c.Append("5");
//   c.SetOperator(CCalculator::eAdd); c.Append("."); c.Append("5");
//   c.Equals();               // entry "3"

#include "platform/Types.h"

#include <string>
#include <string_view>

class CCalculator {
public:
    // The pending operator. eLoaded (a converter loaded a row's amount) acts as eNone.
    enum eOperator : int { eLoaded = 0, eAdd = 1, eSubtract = 2, eMultiply = 3, eDivide = 4, eNone = 5 };
    // Longest entry or memory text in bytes; typed text stops at kMaxTyped characters.
    static constexpr std::size_t kMaxText = 255;
    static constexpr std::size_t kMaxTyped = 201;

    // Reset, with the string table's error text ("Error" when it has none).
    CCalculator();
    // Reset, with `errorText` shown for results that are no number.
    explicit CCalculator(std::string errorText);

    // No operator, no memory, entry "0".
    void Reset();
    // Adds a digit or "." (or a whole number text) to the entry; a fresh entry is replaced
    // first ("." then makes "0."). A second point, or text past kMaxTyped, is ignored.
    void Append(std::string_view text);
    // Drops the last character; the last one left makes the entry "0".
    void Backspace();
    // "C": the entry becomes "0"; the value it held stays the operand.
    void ClearEntry();
    // "AC": entry, operand and value cleared; the pending operator and memory stay.
    void AllClear();
    // Applies the pending operator, then holds `op` (eAdd to eDivide; others ignored). The
    // same operator twice in a row counts once.
    void SetOperator(int op);
    // Applies the pending operator; with none the last result is shown.
    void Equals();
    void Reciprocal();
    void ChangeSign();
    // In single precision, as the keypad's root always was: "2" → 1.414214.
    void SquareRoot();
    // "M+" keeps the entry text, "MR" enters it, "MC" forgets it.
    void MemoryStore();
    void MemoryRecall();
    void MemoryClear();
    // A converter's row amount: shown as the last result (the next operator's operand), no
    // operator pending (eLoaded); the next digit replaces it.
    void LoadText(std::string_view text);
    // The keypad page's result taken over: only the entry text (and the value it reads as).
    void SetEntry(std::string_view text);
    // The converters' keys: backspace, form feed / return (AC), * + - / . 0–9 =. False for
    // any other character (nothing changes).
    bool DispatchChar(WCHAR ch);

    // Whole numbers in the 32-bit range as integers (5, -3); otherwise "%.6f" without its
    // trailing zeros, one kept after the point (2.5, 7.0 for 7.0000001). The error text for
    // an infinite or undefined x, or one whose text would pass kMaxText.
    std::string FormatValue(double x) const;
    // The decimal number that `text` begins with (sign, digits, point, fraction, exponent);
    // 0 when it begins with none. ReadNumber("-2.5e1x") → -25.
    static double ReadNumber(std::string_view text);

    const std::string& Entry() const { return m_entry; }
    const std::string& Memory() const { return m_memory; }
    double Value() const { return m_value; }
    int PendingOperator() const { return m_pendingOp; }
    // True while the error text is shown: until a number is entered, operators, "=",
    // functions and "M+" do nothing.
    bool Failed() const { return m_failed; }

private:
    // Applies the pending operator to the operand; false (and the error shown) when the
    // result is no number.
    bool Compute();
    // Shows a function's result, re-read from its text.
    void ShowFunction(double result);
    void Fail();
    void SetText(std::string& target, std::string_view text);

    double m_accumulator { 0 };
    double m_value { 0 };
    bool m_fresh { true };
    bool m_noOperand { true };
    int m_pendingOp { eNone };
    bool m_failed { false };
    std::string m_entry;
    std::string m_memory;
    std::string m_errorText;
};
