/*
 * Holds the state of a four-function calculator whose display is a text entry. Typed digits grow
 * m_entry through Append, and SetOperator and Equals fold m_value into m_accumulator through
 * Compute according to m_pendingOp. m_fresh makes the next input replace the entry. m_noOperand
 * makes the next operator take the shown value instead of computing. A result that cannot be shown
 * puts the error text in the entry and sets m_failed, which blocks operators and functions until
 * new text comes in or the entry is cleared.
 */
#include "CCalculator.h"

#include "ProgramGlobals.h"
#include "ResourceIds.h"
#include "platform/Module.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsContinuation(char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// `text` cut to at most `limit` bytes without splitting a character.
std::string_view CutText(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    // text[end] is the first byte past the cut. While that byte continues a character, the cut
    // moves back to the character's start: "aбв" cut to 2 bytes gives "a".
    while (end > 0 && IsContinuation(text[end]))
        --end;
    return text.substr(0, end);
}

// The display text of x, none for an infinite or undefined x or one whose text would not
// fit an entry.
std::optional<std::string> NumberText(double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    // Whole numbers in int range show no decimals: 40.0 gives "40".
    if (x == std::trunc(x) && x >= -2147483648.0 && x <= 2147483647.0)
        return std::to_string(static_cast<long long>(x)); // -0.0 too shows "0"
    // The longest text a double has in this form: sign, 309 digits, point, 6 decimals.
    char buffer[320];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6);
    if (error != std::errc())
        return std::nullopt;
    std::string text(buffer, end);
    // Fixed notation with 6 decimals always has a point, so trimming stops there at the latest.
    // For example, 1e10 + 0.5 gives "10000000000.5", and 1e10 gives "10000000000." and then
    // "10000000000.0".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.push_back('0');
    if (text.size() > CCalculator::kMaxText)
        return std::nullopt;
    return text;
}

std::string DefaultErrorText()
{
    const std::string text = Device::ToUtf8(LoadText(IDS_CALC_ERROR));
    return text.empty() ? std::string("Error") : text;
}

} // namespace

CCalculator::CCalculator()
    : CCalculator(DefaultErrorText())
{
}

CCalculator::CCalculator(std::string errorText)
    : m_errorText(CutText(errorText, kMaxText))
{
    Reset();
}

void CCalculator::Reset()
{
    AllClear();
    m_pendingOp = eNone;
    m_memory.clear();
}

void CCalculator::SetText(std::string& target, std::string_view text)
{
    target.assign(CutText(text, kMaxText));
}

void CCalculator::Append(std::string_view text)
{
    // A second point is ignored while an entry is being typed. On a fresh entry a point starts
    // "0." instead.
    if (!text.empty() && text.front() == '.' && !m_fresh && m_entry.find('.') != std::string::npos)
        return;
    if (m_fresh)
        m_entry.clear();
    if (m_entry.size() >= kMaxTyped)
        return;
    SetText(m_entry, m_entry + std::string(text));
    if (m_entry == ".")
        m_entry = "0.";
    m_value = ReadNumber(m_entry);
    m_fresh = false;
    m_failed = false;
}

void CCalculator::Backspace()
{
    if (m_entry.size() < 2 || m_failed) {
        m_entry = "0";
        m_fresh = true;
        m_failed = false;
    } else {
        std::size_t end = m_entry.size() - 1;
        // This removes a whole UTF-8 character, which text set by LoadText or SetEntry may
        // contain.
        while (end > 0 && IsContinuation(m_entry[end]))
            --end;
        m_entry.resize(end);
        if (m_entry.empty()) {
            m_entry = "0";
            m_fresh = true;
        }
    }
    m_value = ReadNumber(m_entry);
}

void CCalculator::ClearEntry()
{
    m_entry = "0";
    m_fresh = true;
    m_failed = false;
}

void CCalculator::AllClear()
{
    m_entry = "0";
    m_accumulator = 0;
    m_value = 0;
    m_noOperand = true;
    m_fresh = true;
    m_failed = false;
}

bool CCalculator::Compute()
{
    // With no arithmetic operator pending, the accumulator itself is the result. The accumulator
    // is the left operand, so "9 - 4 =" gives 5.
    double result = m_accumulator;
    switch (m_pendingOp) {
    case eAdd: result = m_value + m_accumulator; break;
    case eSubtract: result = m_accumulator - m_value; break;
    case eMultiply: result = m_value * m_accumulator; break;
    // Dividing by zero gives an infinity or NaN. NumberText rejects both, so Compute fails.
    case eDivide: result = m_accumulator / m_value; break;
    default: break;
    }
    const std::optional<std::string> text = NumberText(result);
    if (!text) {
        Fail();
        return false;
    }
    // Setting m_noOperand lets the next operator take this result as its left operand without
    // computing again.
    m_accumulator = result;
    m_noOperand = true;
    m_entry = *text;
    m_value = result;
    return true;
}

void CCalculator::SetOperator(int op)
{
    if (op < eAdd || op > eDivide || m_failed)
        return;
    // Repeating the pending operator before a new number is ignored, so "5 + +" keeps 5 instead of
    // adding 5 to itself.
    if (m_fresh && op == m_pendingOp)
        return;
    // After a clear, a result or a loaded text, the shown value becomes the left operand.
    // Otherwise the pending operation runs first, so "2 + 3 ×" shows 5. If that computation fails,
    // the error stays and the operator is not taken.
    if (m_noOperand)
        m_accumulator = m_value;
    else if (!Compute())
        return;
    m_noOperand = false;
    m_fresh = true;
    m_pendingOp = op;
}

void CCalculator::Equals()
{
    if (m_failed)
        return;
    if (!Compute())
        return;
    // Dropping the pending operator makes a repeated "=" show the same result again.
    m_pendingOp = eNone;
    m_fresh = true;
}

void CCalculator::ShowFunction(double result)
{
    const std::optional<std::string> text = NumberText(result);
    if (!text) {
        Fail();
        return;
    }
    // Setting m_fresh makes Append replace the entry with the result text and read the value
    // again.
    m_fresh = true;
    Append(*text);
}

void CCalculator::Reciprocal()
{
    if (!m_failed)
        ShowFunction(1.0 / m_value);
}

void CCalculator::ChangeSign()
{
    if (!m_failed)
        ShowFunction(m_value * -1.0);
}

void CCalculator::SquareRoot()
{
    if (m_failed)
        return;
    // Past the float range the narrowed value would be infinite: the root is taken in double.
    if (m_value < 0 || std::isnan(m_value))
        ShowFunction(std::numeric_limits<double>::quiet_NaN());
    else if (m_value > FLT_MAX)
        ShowFunction(std::sqrt(m_value));
    else
        ShowFunction(double(std::sqrt(float(m_value))));
}

void CCalculator::MemoryStore()
{
    // Memory keeps the entry's text, not its value, and recall types that text back in as a fresh
    // entry.
    if (!m_failed)
        SetText(m_memory, m_entry);
}

void CCalculator::MemoryRecall()
{
    if (m_memory.empty())
        return;
    m_fresh = true;
    Append(m_memory);
}

void CCalculator::MemoryClear()
{
    m_memory.clear();
}

void CCalculator::LoadText(std::string_view text)
{
    SetText(m_entry, text);
    m_fresh = true;
    m_failed = false;
    // eLoaded is not an arithmetic operator, so Compute keeps the accumulator as its result.
    m_pendingOp = eLoaded;
    // The amount shown is the last result: the operand of the next operator or function
    // ("20.00", "×", "2", "=" shows 40), and what "=" shows.
    m_value = ReadNumber(m_entry);
    m_accumulator = m_value;
    m_noOperand = true;
}

void CCalculator::SetEntry(std::string_view text)
{
    SetText(m_entry, text);
    m_failed = false;
    m_value = ReadNumber(m_entry);
}

bool CCalculator::DispatchChar(WCHAR ch)
{
    switch (ch) {
    // 8 is backspace. Both 12 (form feed) and 13 (carriage return) clear the entry and the
    // accumulator.
    case 8: Backspace(); return true;
    case 12:
    case 13: AllClear(); return true;
    case L'*': SetOperator(eMultiply); return true;
    case L'+': SetOperator(eAdd); return true;
    case L'-': SetOperator(eSubtract); return true;
    case L'/': SetOperator(eDivide); return true;
    case L'=': Equals(); return true;
    default: break;
    }
    if (ch == L'.' || (ch >= L'0' && ch <= L'9')) {
        const char text[2] = { char(ch), 0 };
        Append(text);
        return true;
    }
    return false;
}

void CCalculator::Fail()
{
    // AllClear leaves the pending operator alone, so it is dropped here.
    AllClear();
    m_pendingOp = eNone;
    m_entry = m_errorText;
    m_failed = true;
}

std::string CCalculator::FormatValue(double x) const
{
    return NumberText(x).value_or(m_errorText);
}

double CCalculator::ReadNumber(std::string_view text)
{
    // The number's extent first: from_chars alone would also take "inf", "nan" and hex.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t start = i;
    std::size_t digits = 0;
    bool wholePart = false; // a nonzero digit before the point
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
        wholePart = wholePart || text[i] != '0';
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++digits;
    }
    // A text with no digit, such as "", "-", "." or "abc", reads as 0.
    if (digits == 0)
        return 0;
    int exponentSign = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool minus = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            minus = text[j++] == '-';
        // An 'e' with no exponent digits is left out of the number, so "2e" reads as 2.
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
            exponentSign = minus ? -1 : 1;
        }
    }
    // from_chars takes no '+', so the sign is read above and the exponent's copied as it is.
    const std::string_view number = text.substr(start, i - start);
    double value = 0;
    const std::errc error = std::from_chars(number.data(), number.data() + number.size(), value).ec;
    if (error == std::errc::result_out_of_range) {
        // Too large ("1e999", 400 digits) or too small ("1e-999") for a double.
        const bool large = exponentSign > 0 || (exponentSign == 0 && wholePart);
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    else if (error != std::errc())
        value = 0;
    return negative ? -value : value;
}
