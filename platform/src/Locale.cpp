// Date and time pictures and code pages: the one door to ICU.
#include "platform/Locale.h"
#include "platform/DeviceProfile.h"

#include "platform/Module.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/ucnv.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Guards g_settingsRead, g_locale and g_codePage; every reader and writer below takes it before
// calling ReadSettings.
std::mutex g_settingsLock;
bool g_settingsRead = false;
LCID g_locale = 1049;
UINT g_codePage = CP_UTF8;

// The device profile's locale and code page (HORAVISTA_LANG applied), unless set since.
void ReadSettings()
{
    if (g_settingsRead)
        return;
    g_settingsRead = true;
    const DeviceProfile& profile = CurrentProfile();
    g_locale = LCID(profile.locale);
    g_codePage = profile.codePage;
}

LCID DeviceLocale()
{
    std::lock_guard lock(g_settingsLock);
    ReadSettings();
    return g_locale;
}

// LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and 0 all mean the device locale. An LCID that ICU
// cannot map, or that maps to an empty name, falls back to en_US rather than failing.
icu::Locale IcuLocale(LCID lcid)
{
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == 0)
        lcid = DeviceLocale();
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLocaleForLCID(lcid, name, sizeof name, &status);
    return U_SUCCESS(status) && *name ? icu::Locale(name) : icu::Locale("en_US");
}

// One piece of a picture: a field in ICU's letters ('d', 'E', 'L', ...) repeated `count`
// times, or literal text when `field` is 0.
struct Token {
    char16_t field;
    int count;
    std::u16string literal;
};

// Treats WCHAR as 32-bit code points, so the null-terminated text (length -1) is re-encoded as
// UTF-16 for ICU's pattern handling.
std::u16string ToUtf16(const WCHAR* text)
{
    const icu::UnicodeString s = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text), -1);
    return std::u16string(s.getBuffer(), std::size_t(s.length()));
}

// Reads a Windows picture: runs of the letters in `fields` are fields, quoted text and
// anything else literal.
std::vector<Token> ParsePicture(const std::u16string& picture, const std::u16string& fields)
{
    std::vector<Token> tokens;
    auto literal = [&](char16_t c) {
        if (tokens.empty() || tokens.back().field)
            tokens.push_back(Token { 0, 0, {} });
        tokens.back().literal += c;
    };
    for (std::size_t i = 0; i < picture.size();) {
        const char16_t c = picture[i];
        if (c == u'\'') {
            ++i;
            if (i < picture.size() && picture[i] == u'\'') { // '' outside quotes
                literal(u'\'');
                ++i;
                continue;
            }
            while (i < picture.size()) {
                if (picture[i] == u'\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
                        literal(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal(picture[i++]);
            }
            continue;
        }
        if (fields.find(c) != std::u16string::npos) {
            std::size_t run = i;
            while (run < picture.size() && picture[run] == c)
                ++run;
            tokens.push_back(Token { c, int(run - i), {} });
            i = run;
            continue;
        }
        literal(c);
        ++i;
    }
    return tokens;
}

// Windows date fields in ICU's letters.
void DateToIcu(std::vector<Token>* tokens)
{
    bool hasDay = false;
    for (const Token& t : *tokens)
        hasDay |= t.field == u'd' && t.count <= 2;
    for (Token& t : *tokens) {
        switch (t.field) {
        case u'd':
            if (t.count >= 3)
                t = Token { u'E', t.count >= 4 ? 4 : 3, {} };
            break;
        case u'M':
            if (t.count >= 3)
                t = Token { hasDay ? u'M' : u'L', t.count >= 4 ? 4 : 3, {} };
            break;
        case u'y': t.count = t.count >= 3 ? 4 : 2; break;
        case u'g': t = Token { u'G', 1, {} }; break;
        default: break;
        }
    }
}

// Windows time fields in ICU's letters, then the flags applied.
void TimeToIcu(std::vector<Token>* tokens, DWORD flags)
{
    for (Token& t : *tokens) {
        if (t.field == u't')
            t = Token { u'a', 1, {} };
        else if (t.field)
            t.count = std::min(t.count, 2);
    }
    std::vector<Token> out;
    for (std::size_t i = 0; i < tokens->size(); ++i) {
        Token t = (*tokens)[i];
        const bool seconds = t.field == u's', marker = t.field == u'a';
        if ((seconds && (flags & TIME_NOSECONDS)) || (marker && (flags & TIME_NOTIMEMARKER))) {
            // The separator before it goes too; a marker at the start takes the space after it.
            if (!out.empty() && !out.back().field)
                out.pop_back();
            else if (marker && i + 1 < tokens->size() && !(*tokens)[i + 1].field)
                ++i;
            continue;
        }
        // ICU's 'K' counts hours 0–11, so forcing 24 hours maps both 12-hour letters to 'H'
        // (0–23).
        if ((flags & TIME_FORCE24HOURFORMAT) && (t.field == u'h' || t.field == u'K'))
            t.field = u'H';
        out.push_back(t);
    }
    *tokens = std::move(out);
}

// Every literal is re-quoted, and an apostrophe inside it is doubled. For example, the literal o'c
// becomes 'o''c', so no literal letter can be read as an ICU field.
icu::UnicodeString IcuPattern(const std::vector<Token>& tokens)
{
    icu::UnicodeString pattern;
    for (const Token& t : tokens) {
        if (t.field) {
            for (int k = 0; k < t.count; ++k)
                pattern += t.field;
            continue;
        }
        pattern += u'\'';
        for (char16_t c : t.literal) {
            if (c == u'\'')
                pattern += u'\'';
            pattern += c;
        }
        pattern += u'\'';
    }
    return pattern;
}

// The locale's own pattern read back into tokens (ICU letters already).
std::vector<Token> LocalePattern(const icu::Locale& locale, bool time, icu::DateFormat::EStyle style)
{
    // If ICU returns a format that is not a SimpleDateFormat, the pattern stays empty, the token
    // list is empty and the result is an empty string.
    std::unique_ptr<icu::DateFormat> format(time ? icu::DateFormat::createTimeInstance(style, locale)
                                                 : icu::DateFormat::createDateInstance(style, locale));
    icu::UnicodeString pattern;
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get()))
        simple->toPattern(pattern);
    std::u16string text(pattern.getBuffer(), std::size_t(pattern.length()));
    // Newer locale data puts narrow no-break spaces before AM/PM; the phone's texts (and
    // its 8-bit code pages) have plain spaces there.
    std::replace(text.begin(), text.end(), u'\u202F', u' ');
    // The letter set covers ICU's pattern letters, so every field in the locale pattern comes back
    // as a field and IcuPattern reproduces it.
    return ParsePicture(text, u"GyYuUrQqMLlwWdDFgEecabBhHKkjJCmsSAzZOvVXx");
}

// Follows the Windows size protocol: when size is 0, it returns the length needed including the
// terminator. Otherwise it returns that length, or 0 when the buffer is missing or too small. The
// UTF-32 count never exceeds the UTF-16 length, so length+1 slots always suffice.
int Emit(const icu::UnicodeString& formatted, WCHAR* text, int size)
{
    std::vector<UChar32> utf32(std::size_t(formatted.length()) + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int n = formatted.toUTF32(utf32.data(), int(utf32.size()), status);
    if (U_FAILURE(status))
        return 0;
    if (size == 0)
        return n + 1;
    if (!text || size < n + 1)
        return 0;
    for (int i = 0; i < n; ++i)
        text[i] = WCHAR(utf32[std::size_t(i)]);
    text[n] = L'\0';
    return n + 1;
}

// An invalid SYSTEMTIME (for example, day 31 of April) makes SystemTimeToFileTime fail, and the
// call returns 0.
int Format(LCID lcid, const SYSTEMTIME& when, const std::vector<Token>& tokens, WCHAR* text, int size)
{
    FILETIME ft {};
    if (!SystemTimeToFileTime(&when, &ft))
        return 0;
    // 100-ns units since 1601 → milliseconds since 1970.
    const double ms = double((std::int64_t(FileTimeToUInt64(ft)) - 116444736000000000ll) / 10000);
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(IcuPattern(tokens), IcuLocale(lcid), status);
    if (U_FAILURE(status))
        return 0;
    // GMT keeps the broken-down fields exactly as given, because the milliseconds came from them
    // with no zone offset.
    format.adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
    // Asks ICU for stand-alone capitalization of names, such as a month name that starts the text.
    format.setContext(UDISPCTX_CAPITALIZATION_FOR_STANDALONE, status);
    icu::UnicodeString formatted;
    format.format(ms, formatted);
    return Emit(formatted, text, size);
}

// One single-byte code page: its 256 characters and the way back.
struct CodePage {
    std::array<wchar_t, 256> wide {};
    std::unordered_map<wchar_t, char> narrow;
};

// Pages are built once per number and never erased, so returned pointers stay valid. A failed
// lookup is not cached and is retried on the next call. Multi-byte code pages are refused
// (nullptr), and callers then return 0.
const CodePage* FindCodePage(UINT number)
{
    static std::mutex lock;
    static auto* pages = new std::map<UINT, std::unique_ptr<CodePage>>; // kept to the end
    std::lock_guard guard(lock);
    if (auto it = pages->find(number); it != pages->end())
        return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(("windows-" + std::to_string(number)).c_str(), &status);
    if (U_FAILURE(status) || ucnv_getMaxCharSize(converter) != 1) {
        if (converter)
            ucnv_close(converter);
        return nullptr;
    }
    auto page = std::make_unique<CodePage>();
    // Walking from 255 down to 0 means that when two bytes decode to the same character, the lower
    // byte is written last into `narrow` and wins on the way back.
    for (int b = 255; b >= 0; --b) {
        const char byte = char(b);
        UChar out[4] = {};
        status = U_ZERO_ERROR;
        ucnv_reset(converter);
        // The reset clears converter state between bytes, so each byte decodes alone.
        const int n = ucnv_toUChars(converter, out, 4, &byte, 1, &status);
        // Bytes the code page leaves undefined stand for the C1 control of the same value.
        const bool defined = U_SUCCESS(status) && n == 1 && out[0] != 0xFFFD && !(out[0] == 0x1A && b != 0x1A);
        page->wide[std::size_t(b)] = defined ? wchar_t(out[0]) : wchar_t(b);
        page->narrow[page->wide[std::size_t(b)]] = byte;
    }
    ucnv_close(converter);
    return pages->emplace(number, std::move(page)).first->second.get();
}

// Only CP_ACP is resolved, to the current device code page; any other number, CP_UTF8 included,
// passes through unchanged.
UINT ResolveCodePage(UINT codePage)
{
    if (codePage != CP_ACP)
        return codePage;
    return GetACP();
}

}

LCID GetUserDefaultLCID()
{
    return DeviceLocale();
}

LANGID GetUserDefaultUILanguage()
{
    return LANGID(DeviceLocale());
}

// Without a picture, only DATE_LONGDATE in flags matters: it chooses the locale's long pattern,
// and otherwise the short one is used. The return value counts the terminator.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, const WCHAR* picture, WCHAR* text, int size)
{
    if (!date || size < 0)
        return 0;
    std::vector<Token> tokens;
    if (picture) {
        tokens = ParsePicture(ToUtf16(picture), u"dMyg");
        DateToIcu(&tokens);
    } else {
        tokens = LocalePattern(IcuLocale(locale), false,
                               (flags & DATE_LONGDATE) ? icu::DateFormat::kLong : icu::DateFormat::kShort);
    }
    return Format(locale, *date, tokens, text, size);
}

// Out-of-range hours, minutes or seconds return 0. The flags apply to the locale's medium pattern
// as well as to a caller's picture.
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* picture, WCHAR* text, int size)
{
    if (!time || size < 0 || time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59)
        return 0;
    std::vector<Token> tokens;
    if (picture) {
        tokens = ParsePicture(ToUtf16(picture), u"hHmst");
    } else {
        tokens = LocalePattern(IcuLocale(locale), true, icu::DateFormat::kMedium);
    }
    TimeToIcu(&tokens, flags);
    // Only the time of day counts: a fixed valid date carries it.
    SYSTEMTIME when = *time;
    when.wYear = 2000;
    when.wMonth = 1;
    when.wDay = 1;
    when.wMilliseconds = 0;
    return Format(locale, when, tokens, text, size);
}

UINT GetACP()
{
    std::lock_guard lock(g_settingsLock);
    ReadSettings();
    return g_codePage;
}

// A negative count includes the terminator (strlen+1), so the result counts it too. An explicit
// count converts exactly that many bytes, embedded nulls included. Flags are ignored. When size is
// 0, the required length is returned.
int MultiByteToWideChar(UINT codePage, DWORD, const char* text, int count, WCHAR* wide, int size)
{
    if (!text || size < 0)
        return 0;
    const std::size_t n = count < 0 ? std::strlen(text) + 1 : std::size_t(count);
    std::wstring out;
    codePage = ResolveCodePage(codePage);
    if (codePage == CP_UTF8) {
        out = Device::FromUtf8(std::string(text, n));
    } else {
        const CodePage* page = FindCodePage(codePage);
        if (!page)
            return 0;
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            out += page->wide[static_cast<unsigned char>(text[i])];
    }
    if (size == 0)
        return int(out.size());
    if (!wide || std::size_t(size) < out.size())
        return 0;
    std::copy(out.begin(), out.end(), wide);
    return int(out.size());
}

// *usedDefault is cleared before any check, so it reads FALSE even when the call fails. Characters
// missing from the page become defaultChar's first byte, or '?' when none is given. A negative
// count includes the terminator.
int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* wide, int count, char* text, int size,
                        const char* defaultChar, BOOL* usedDefault)
{
    if (usedDefault)
        *usedDefault = FALSE;
    if (!wide || size < 0)
        return 0;
    const std::size_t n = count < 0 ? std::wcslen(wide) + 1 : std::size_t(count);
    std::string out;
    codePage = ResolveCodePage(codePage);
    if (codePage == CP_UTF8) {
        out = Device::ToUtf8(std::wstring(wide, n));
    } else {
        const CodePage* page = FindCodePage(codePage);
        if (!page)
            return 0;
        const char fallback = defaultChar ? *defaultChar : '?';
        for (std::size_t i = 0; i < n; ++i) {
            const auto it = page->narrow.find(wide[i]);
            if (it != page->narrow.end()) {
                out += it->second;
            } else {
                out += fallback;
                if (usedDefault)
                    *usedDefault = TRUE;
            }
        }
    }
    if (size == 0)
        return int(out.size());
    if (!text || std::size_t(size) < out.size())
        return 0;
    std::memcpy(text, out.data(), out.size());
    return int(out.size());
}

namespace Device {

// ReadSettings runs first so the lazy profile read cannot later overwrite the locale set here.
void SetLocale(LCID locale)
{
    std::lock_guard lock(g_settingsLock);
    ReadSettings();
    g_locale = locale;
}

void SetAnsiCodePage(UINT codePage)
{
    std::lock_guard lock(g_settingsLock);
    ReadSettings(); // so the profile's value cannot replace this one later
    g_codePage = codePage;
}

// Returns 0 for null, empty, "C" and "POSIX" names, for names without a language, and when ICU
// knows no LCID for the result.
LCID LcidOfPosixLocale(const char* name)
{
    if (!name)
        return 0;
    // "de_CH.UTF-8@euro" → "de_CH": the code set and modifier say nothing of the language.
    std::string base(name, std::strcspn(name, ".@"));
    if (base.empty() || base == "C" || base == "POSIX")
        return 0;
    char language[ULOC_LANG_CAPACITY] = {};
    char country[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(base.c_str(), language, sizeof language, &status);
    uloc_getCountry(base.c_str(), country, sizeof country, &status);
    if (U_FAILURE(status) || !*language)
        return 0;
    if (!*country) {
        // A language alone stands for its main country: "de" → de_DE, "zh" → zh_CN.
        char likely[ULOC_FULLNAME_CAPACITY] = {};
        uloc_addLikelySubtags(language, likely, sizeof likely, &status);
        uloc_getCountry(likely, country, sizeof country, &status);
        if (U_FAILURE(status))
            return 0;
    }
    std::string full = language;
    if (*country) {
        full += '_';
        full += country;
    }
    return LCID(uloc_getLCID(full.c_str()));
}

}
