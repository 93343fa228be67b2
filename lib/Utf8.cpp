/*
 * Decodes UTF-8 in pieces. Each Append joins the new bytes to any held tail, decodes every
 * complete sequence, and keeps only a trailing incomplete one for the next call. Finish turns that
 * tail into one replacement character.
 */
#include "Utf8.h"

namespace {

// Length of the sequence a lead byte starts; 0 for a byte that cannot lead.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only lead overlong two-byte forms, so they cannot lead here.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    // F5 and above would encode beyond U+10FFFF.
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

}

void CUtf8Decoder::Append(const char* bytes, std::size_t count, std::wstring& out)
{
    m_pending.append(bytes, count);
    std::size_t i = 0;
    while (i < m_pending.size()) {
        const auto lead = static_cast<unsigned char>(m_pending[i]);
        const std::size_t length = SequenceLength(lead);
        if (length == 0) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        if (length == 1) {
            out += wchar_t(lead);
            ++i;
            continue;
        }
        std::size_t have = 1;
        while (have < length && i + have < m_pending.size()
               && (static_cast<unsigned char>(m_pending[i + have]) & 0xC0) == 0x80)
            ++have;
        // Only a sequence running into the end of the held bytes waits. One broken by a
        // non-continuation byte is replaced at once, and decoding resumes at that byte.
        if (have < length && i + have == m_pending.size())
            break; // cut by the end of this piece: wait for the rest
        if (have < length) {
            out += L'\xFFFD';
            i += have;
            continue;
        }
        // The lead keeps 7 - length payload bits; for length 3, 0x7F >> 3 = 0x0F keeps the four
        // bits of 1110xxxx.
        char32_t code = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(m_pending[i + k]) & 0x3F);
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        const bool invalid = code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
        out += overlong || invalid ? L'\xFFFD' : wchar_t(code);
        i += length;
    }
    m_pending.erase(0, i);
}

void CUtf8Decoder::Finish(std::wstring& out)
{
    if (!m_pending.empty())
        out += L'\xFFFD';
    m_pending.clear();
}
