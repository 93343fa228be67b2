/*
 * Reads the fields a user types for a city of their own. The offset and the coordinates are parsed
 * digit by digit from wide text, with no locale-dependent conversion, and the name is passed on as
 * UTF-8 text.
 */
#include "UserCity.h"

#include "NameText.h"

std::string NarrowUserText(std::wstring_view text)
{
    return TypedTextToUtf8(text);
}

bool ParseUserOffset(std::wstring_view text, int& minutes)
{
    std::size_t i = 0;
    bool negative = false;
    // A sign is optional, but a text that is empty or holds only a sign is refused just below.
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    if (i == text.size())
        return false;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        value = value * 10 + (text[i] - L'0');
        // Stopping as soon as the value passes 720 keeps the long from overflowing on a long run
        // of digits.
        if (value > 720)
            return false;
    }
    minutes = int(negative ? -value : value);
    return true;
}

bool ParseUserCoordinate(std::wstring_view text, float& degrees)
{
    // Digits, one optional point, an optional leading sign; nothing locale-dependent.
    std::string ascii;
    bool point = false;
    bool digit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if ((c == L'+' || c == L'-') && i == 0) {
            ascii += char(c);
        } else if (c == L'.' && !point) {
            point = true;
            ascii += '.';
        } else if (c >= L'0' && c <= L'9') {
            digit = true;
            ascii += char(c);
        } else {
            return false;
        }
    }
    if (!digit || ascii.size() > 32)
        return false;
    double value = 0;
    long whole = 0;
    double scale = 1;
    bool fraction = false;
    for (char c : ascii) {
        if (c == '.') {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            if (fraction) {
                scale /= 10;
                value += (c - '0') * scale;
            } else if (whole < 1000) {
                whole = whole * 10 + (c - '0');
            }
        }
    }
    value += double(whole);
    if (ascii[0] == '-')
        value = -value;
    // Checked as stored: 179.99999999 would become 180 as a float.
    const float stored = float(value);
    if (!(stored > -180.0f && stored < 180.0f))
        return false;
    degrees = stored;
    return true;
}
