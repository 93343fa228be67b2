/*
 * Checks UTF-8 text and cuts it between characters. Typed or stored text is turned into UTF-8 cut
 * to the limit, and stored text that is not valid UTF-8 is read as Windows code page 1252 instead.
 */
#include "NameText.h"

#include "platform/Locale.h"
#include "platform/Module.h"

#include <cstdint>
#include <vector>

namespace {

// The length of the sequence starting at `i`, or 0 when it is malformed.
std::size_t SequenceLength(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    // The lead byte gives the length and its own payload bits; 0x80..0xBF and 0xF8..0xFF as a lead
    // are malformed.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, values past U+10FFFF and surrogates are rejected: C0 80, ED A0 80 and F4 90
    // 80 80 all give 0.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string CutUtf8(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    std::size_t end = limit;
    // Back over the continuation bytes of a character the limit would split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

std::string TypedTextToUtf8(std::wstring_view text)
{
    return CutUtf8(Device::ToUtf8(std::wstring(text)));
}

std::string StoredTextToUtf8(std::string_view stored)
{
    if (IsUtf8(stored))
        return CutUtf8(stored);
    std::vector<WCHAR> wide(stored.size() + 1);
    // Each code page 1252 byte yields one UTF-16 unit, so size + 1 is room enough. A failed
    // conversion returns 0 and gives an empty string.
    const int n = MultiByteToWideChar(1252, 0, stored.data(), int(stored.size()), wide.data(), int(wide.size()));
    return CutUtf8(Device::ToUtf8(std::wstring(wide.data(), std::size_t(n > 0 ? n : 0))));
}
