#include "CCalculator.h"
#include "CalculatorKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

// Presses each blank-separated key label in turn.
void Press(CCalculator& calculator, const std::wstring& keys)
{
    std::wistringstream labels(keys);
    std::wstring label;
    while (labels >> label)
        ASSERT_TRUE(PressCalculatorLabel(calculator, label)) << "no key " << std::string(label.begin(), label.end());
}

} // namespace

TEST(Calculator, KeySequences)
{
    struct Row {
        const wchar_t* keys;
        const char* entry;
        double value;
    };
    const Row rows[] = {
        { L"", "0", 0 },
        { L"2 . 5 + . 5 =", "3", 3 },               // a point after an operator starts "0."
        { L"9 √", "3", 3 },
        { L"2 √", "1.414214", 1.414214 },          // the root is single precision, then re-read
        { L"4 ¹/×", "0.25", 0.25 },
        { L"2 . 5 ±", "-2.5", -2.5 },
        { L"0 ±", "0", 0 },
        { L"1 + 2 = =", "3", 3 },                  // a second "=" repeats nothing
        { L"6 ÷ ÷ 3 =", "2", 2 },                  // the repeated operator is ignored
        { L"5 + × ", "10", 10 },                   // the old operator applies to the shown value
        { L"5 + 3 × 2 =", "16", 16 },              // left to right
        { L"9 - 4 - 1 =", "4", 4 },
        { L"5 + 3 C =", "8", 8 },                  // "C" clears only the text
        { L"5 + 3 C 4 =", "9", 9 },
        { L"5 + 3 AC 2 =", "2", 2 },               // "AC" drops the operand, the operator stays
        { L"7 =", "0", 0 },                        // no operator: "=" shows the last result
        { L"2 + 3 = 7 =", "5", 5 },
        { L"1 ÷ 3 =", "0.333333", 1.0 / 3 },       // the value keeps what the text rounds
        { L"1 ÷ 3 = × 3 =", "1", 1 },
        { L"7 . 0 0 0 0 0 0 1 + 0 =", "7.0", 7.0000001 },
        { L"0 5", "05", 5 },                       // a leading zero stays
        { L"1 . 2 . 3", "1.23", 1.23 },            // a second point is ignored
        { L". 5", "0.5", 0.5 },
        { L"9 √ 5", "35", 35 },                    // a digit after a function extends its text
        { L"7 ←", "0", 0 },
        { L"7 ← 5", "5", 5 },                      // the "0" left by backspace is replaced
        { L"1 2 ←", "1", 1 },
        { L"1 2 . 5 M+ AC MR", "12.5", 12.5 },
        { L"3 MR", "3", 3 },                       // an empty memory recalls nothing
        { L"4 M+ MC 1 MR", "41", 41 },
        { L"4 M+ C 1 + MR =", "5", 5 },
        { L"6 0 0 0 0 × 6 0 0 0 0 =", "3600000000.0", 3.6e9 }, // whole but past 32 bits
        { L"2 * 3 - 1 / 5 =", "1", 1 },            // the command line's ASCII spellings
    };
    for (const Row& row : rows) {
        CCalculator calculator("Error");
        Press(calculator, row.keys);
        const std::string keys(row.keys, row.keys + std::wcslen(row.keys));
        EXPECT_EQ(calculator.Entry(), row.entry) << keys;
        EXPECT_DOUBLE_EQ(calculator.Value(), row.value) << keys;
    }
}

// No infinity or undefined number is shown: the error text until a number is entered.
TEST(Calculator, ErrorsStartAfresh)
{
    std::wstring big; // 10^201 - 1
    for (std::size_t i = 0; i < CCalculator::kMaxTyped; ++i)
        big += L"9 ";
    std::wstring e60 = L"1 "; // 10^60: the product's text has 261 digits
    for (int i = 0; i < 60; ++i)
        e60 += L"0 ";
    struct Row {
        std::wstring keys;
        const char* entry;
        bool failed;
    };
    const Row rows[] = {
        { L"1 ÷ 0 =", "Error", true },
        { L"1 ÷ 0 +", "Error", true },
        { L"0 ¹/×", "Error", true },
        { L"2 ± √", "Error", true },
        { L"1 ÷ 0 = 5", "5", false },
        { L"1 ÷ 0 = .", "0.", false },
        { L"1 ÷ 0 = ←", "0", false },
        { L"1 ÷ 0 = AC", "0", false },
        { L"1 ÷ 0 = ×", "Error", true },              // operators wait for a number
        { L"1 ÷ 0 = × 3 + 1 =", "4", false },
        { L"1 ÷ 0 = ± ¹/× √ =", "Error", true },
        { L"1 ÷ 0 + 2 + 3 =", "5", false },           // no operand is left from before
        { L"5 M+ 1 ÷ 0 = M+ AC MR", "5", false },     // the error text is never remembered
        { L"1 ÷ 0 = MR", "Error", true },
        { L"5 M+ 1 ÷ 0 = MR", "5", false },
        { big + L"× " + big + L"=", "Error", true },   // past the double range
        { big + L"× " + e60 + L"=", "Error", true },   // past the entry's length
    };
    for (const Row& row : rows) {
        CCalculator calculator("Error");
        Press(calculator, row.keys);
        const std::string keys(row.keys.begin(), row.keys.end());
        EXPECT_EQ(calculator.Entry(), row.entry) << keys.substr(0, 40);
        EXPECT_EQ(calculator.Failed(), row.failed) << keys.substr(0, 40);
    }
}

TEST(Calculator, EntryLength)
{
    CCalculator calculator("Error");
    for (int i = 0; i < 205; ++i)
        calculator.Append("7");
    EXPECT_EQ(calculator.Entry(), std::string(CCalculator::kMaxTyped, '7'));
    calculator.Append(".");
    EXPECT_EQ(calculator.Entry().size(), CCalculator::kMaxTyped);

    // A loaded text is cut to the entry's size between characters, never inside one.
    calculator.LoadText(std::string(CCalculator::kMaxText - 1, '1') + "\u00E9");
    EXPECT_EQ(calculator.Entry(), std::string(CCalculator::kMaxText - 1, '1'));
    // Backspace drops a whole character.
    calculator.LoadText("5\u00E9\u00E9");
    calculator.Backspace();
    EXPECT_EQ(calculator.Entry(), "5\u00E9");
}

TEST(Calculator, FormatValue)
{
    struct Row {
        double x;
        const char* text;
    };
    const Row rows[] = {
        { 5, "5" },
        { -3, "-3" },
        { 0, "0" },
        { -0.0, "0" },
        { 2147483647.0, "2147483647" },
        { -2147483648.0, "-2147483648" },
        { 2147483648.0, "2147483648.0" },
        { 2.5, "2.5" },
        { 7.0000001, "7.0" },
        { -0.1234567, "-0.123457" },
        { 1e-9, "0.0" },
        { 1e15 + 0.5, "1000000000000000.5" },
        { std::numeric_limits<double>::infinity(), "Error" },
        { -std::numeric_limits<double>::infinity(), "Error" },
        { std::nan(""), "Error" },
        { 1e260, "Error" }, // its text would not fit an entry
    };
    const CCalculator calculator("Error");
    for (const Row& row : rows)
        EXPECT_EQ(calculator.FormatValue(row.x), row.text) << row.x;
}

TEST(Calculator, ReadNumber)
{
    struct Row {
        const char* text;
        double value;
    };
    const Row rows[] = {
        { "12.5", 12.5 }, { "-2.5", -2.5 }, { "+4", 4 },   { "05", 5 },     { "0.", 0 },
        { ".5", 0.5 },    { "-", 0 },       { ".", 0 },     { "", 0 },       { "Error", 0 },
        { "1.00", 1 },    { "3x7", 3 },     { "2.5e1", 25 }, { "2.5e", 2.5 }, { "2e+2x", 200 },
        { "1e-2", 0.01 }, { "inf", 0 },     { "nan", 0 },   { "0x10", 0 },   { " 5", 0 },
        { "1e-999", 0 },  { "-1e999", -std::numeric_limits<double>::infinity() },
    };
    for (const Row& row : rows)
        EXPECT_EQ(CCalculator::ReadNumber(row.text), row.value) << row.text;
}

// A converter's row amount: shown as loaded, replaced by the next digit, and the operand of
// the next operator.
TEST(Calculator, LoadedAndTakenOverTexts)
{
    CCalculator calculator("Error");
    Press(calculator, L"5 +");
    calculator.LoadText("20.00");
    EXPECT_EQ(calculator.Entry(), "20.00");
    EXPECT_EQ(calculator.PendingOperator(), CCalculator::eLoaded);
    Press(calculator, L"× 2 =");
    EXPECT_EQ(calculator.Entry(), "40");

    calculator.LoadText("20.00");
    Press(calculator, L"3");
    EXPECT_EQ(calculator.Entry(), "3");
    calculator.LoadText("20.00");
    Press(calculator, L"=");
    EXPECT_EQ(calculator.Entry(), "20") << "no operator: the last result, the amount";
    calculator.LoadText("9");
    Press(calculator, L"√");
    EXPECT_EQ(calculator.Entry(), "3");

    // Only the text (and what it reads as) is taken over from the keypad page.
    Press(calculator, L"AC 5 M+ C 2 +");
    calculator.SetEntry("12.5");
    EXPECT_EQ(calculator.Entry(), "12.5");
    EXPECT_EQ(calculator.Memory(), "5");
    Press(calculator, L"=");
    EXPECT_EQ(calculator.Entry(), "14.5");
}

TEST(Calculator, DispatchChar)
{
    struct Row {
        const wchar_t* chars;
        const char* entry;
    };
    const Row rows[] = {
        { L"2.5+.5=", "3" },  { L"6*7=", "42" },      { L"9-4=", "5" },  { L"9/4=", "2.25" },
        { L"12\b", "1" },     { L"5+3\r=", "0" },     { L"5+3\f4=", "4" },
        { L"7x#a", "7" },     // other characters do nothing
    };
    for (const Row& row : rows) {
        CCalculator calculator("Error");
        for (const wchar_t* c = row.chars; *c; ++c) {
            const bool known = std::wstring_view(L"0123456789.*+-/=\b\r\f").find(*c) != std::wstring_view::npos;
            EXPECT_EQ(calculator.DispatchChar(*c), known);
        }
        EXPECT_EQ(calculator.Entry(), row.entry) << std::string(row.chars, row.chars + std::wcslen(row.chars));
    }
}
