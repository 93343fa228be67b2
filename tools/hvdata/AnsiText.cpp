/*
 * Converts UTF-8 names to Windows-1252 bytes and builds sort keys from them. Utf8ToAnsi decodes
 * each sequence and keeps code points below 0x80 and from 0xA0 to 0xFF as the same byte, mapping
 * others through the 0x80-0x9F table. FoldKey folds those bytes to lower-case letters, and SortKey
 * falls back to FoldName when there is no Windows-1252 form.
 */
#include "AnsiText.h"

#include "FoldName.h"

#include <array>
#include <cctype>

namespace {

// Windows-1252's 0x80-0x9F; 0 where the code page has no character.
constexpr std::array<char32_t, 32> k80 { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                         0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

// Base letters of 0xC0-0xFF (upper and lower case alike); '\0' keeps the byte.
constexpr char kFold[] = "aaaaaaaceeeeiiiidnooooo\0ouuuuypsaaaaaaaceeeeiiiidnooooo\0ouuuuypy";

}

bool Utf8ToAnsi(std::string_view utf8, std::string& ansi)
{
    ansi.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length (0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3,
        // 11110xxx 4); any other lead gives 0 and the conversion fails.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > utf8.size())
            return false;
        // Masking with 0x7F >> length keeps the lead byte's payload bits. For "é", encoded C3 A9:
        // 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is stored as byte 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        i += std::size_t(length);
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            ansi += char(code);
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < k80.size(); ++k) {
            if (k80[k] == code) {
                ansi += char(0x80 + k);
                found = true;
                break;
            }
        }
        // A code point from 0x80 to 0x9F, or above 0xFF and not in the table, makes the whole
        // conversion false.
        if (!found)
            return false;
    }
    return true;
}

std::string FoldKey(std::string_view ansi)
{
    std::string key;
    key.reserve(ansi.size());
    for (char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0xC0 take their base letter unless the table holds '\0' there; the remaining
        // bytes go through tolower.
        if (byte >= 0xC0 && kFold[byte - 0xC0] != '\0')
            key += kFold[byte - 0xC0];
        else if (byte == 0x8A || byte == 0x9A)
            key += 's';
        else if (byte == 0x8E || byte == 0x9E)
            key += 'z';
        else
            key += char(std::tolower(byte));
    }
    return key;
}

std::pair<std::string, std::string> SortKey(std::string_view utf8)
{
    std::string ansi;
    if (Utf8ToAnsi(utf8, ansi))
        return { FoldKey(ansi), ansi };
    return { FoldName(utf8), std::string(utf8) };
}
