// Folding on ICU: this file is the text module's one door to it.
#include "FoldName.h"

#include "platform/Module.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <vector>

namespace {

// Letters with a stroke or ligatures, which have no canonical decomposition; upper case
// ones map to upper case and are folded with the rest.
const char16_t* Base(UChar32 c)
{
    switch (c) {
    case 0x00D8: return u"O";  // Ø
    case 0x00F8: return u"o";  // ø
    case 0x0141: return u"L";  // Ł
    case 0x0142: return u"l";  // ł
    case 0x0110: return u"D";  // Đ
    case 0x0111: return u"d";  // đ
    case 0x00D0: return u"D";  // Ð
    case 0x00F0: return u"d";  // ð
    case 0x0126: return u"H";  // Ħ
    case 0x0127: return u"h";  // ħ
    case 0x0166: return u"T";  // Ŧ
    case 0x0167: return u"t";  // ŧ
    case 0x0131: return u"i";  // ı
    case 0x00C6: return u"AE"; // Æ
    case 0x00E6: return u"ae"; // æ
    case 0x0152: return u"OE"; // Œ
    case 0x0153: return u"oe"; // œ
    case 0x00DE: return u"TH"; // Þ
    case 0x00FE: return u"th"; // þ
    case 0x2018: case 0x2019: case 0x02BB: case 0x02BC: return u"'"; // apostrophes as typed
    default: return nullptr;
    }
}

}

std::wstring FoldName(std::wstring_view name)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return std::wstring(name);
    const icu::UnicodeString source
        = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(name.data()), int32_t(name.size()));
    const icu::UnicodeString decomposed = nfd->normalize(source, status);
    if (U_FAILURE(status))
        return std::wstring(name);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK)
            continue;
        if (const char16_t* base = Base(c))
            kept.append(base);
        else
            kept.append(c);
    }
    kept.foldCase(); // full folding: "ß" → "ss"
    std::vector<UChar32> utf32(std::size_t(kept.countChar32()) + 1);
    status = U_ZERO_ERROR;
    const int32_t n = kept.toUTF32(utf32.data(), int32_t(utf32.size()), status);
    if (U_FAILURE(status))
        return std::wstring(name);
    return std::wstring(utf32.begin(), utf32.begin() + n);
}

std::string FoldName(std::string_view utf8)
{
    return Device::ToUtf8(FoldName(Device::FromUtf8(std::string(utf8))));
}

std::size_t EditDistance(std::wstring_view a, std::wstring_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row[b.size()];
}
