/*
 * Checks the platform's locale layer in Russian and English: date and time formatting through
 * GetDateFormatW and GetTimeFormatW, buffer sizing and invalid dates, the device's default locale,
 * code-page conversion in both directions, the ANSI code page, and mapping POSIX locale names to
 * LCIDs. The small helpers each wrap one call in a fixed stack buffer and return the text without
 * its terminator, so the tables can compare plain strings. The tests that change device-wide
 * settings end on Russian and on UTF-8 again.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr LCID kRussian = 1049;
constexpr LCID kEnglish = 1033;

// 13 December 2026, a Sunday, 21:05:09.
SYSTEMTIME Sample()
{
    // Zero-initialisation leaves wMilliseconds at 0 and wDayOfWeek at 0, which SYSTEMTIME counts
    // as Sunday and so agrees with the date.
    SYSTEMTIME t {};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 13;
    t.wHour = 21;
    t.wMinute = 5;
    t.wSecond = 9;
    return t;
}

// GetDateFormatW's count includes the terminating null, so n − 1 characters are kept: "yyyy" gives
// n = 5 and a four-character string. A result of 0 means failure and yields the "<failed>" marker
// that BuffersAndBadDates compares against.
std::wstring Date(LCID locale, const wchar_t* picture, SYSTEMTIME t = Sample())
{
    WCHAR buffer[80];
    const int n = GetDateFormatW(locale, 0, &t, picture, buffer, 80);
    return n > 0 ? std::wstring(buffer, std::size_t(n - 1)) : L"<failed>";
}

// A null picture makes GetTimeFormatW use the locale's own time format, which flags such as
// TIME_NOSECONDS then shape.
std::wstring Time(LCID locale, DWORD flags, const wchar_t* picture, SYSTEMTIME t = Sample())
{
    WCHAR buffer[80];
    const int n = GetTimeFormatW(locale, flags, &t, picture, buffer, 80);
    return n > 0 ? std::wstring(buffer, std::size_t(n - 1)) : L"<failed>";
}

// The length passed is wide.size(), so no terminator is converted and n is the byte count itself.
// usedDefault reports whether any character had no mapping and was replaced by the default
// character. On failure n is 0 and the result is empty.
std::string Narrow(UINT codePage, const std::wstring& wide, BOOL* usedDefault = nullptr)
{
    char buffer[64];
    const int n = WideCharToMultiByte(codePage, 0, wide.c_str(), int(wide.size()), buffer, 64, nullptr, usedDefault);
    return std::string(buffer, std::size_t(n));
}

// text.size() excludes the terminator, so n counts only the converted characters.
std::wstring Widen(UINT codePage, const std::string& text)
{
    WCHAR buffer[64];
    const int n = MultiByteToWideChar(codePage, 0, text.c_str(), int(text.size()), buffer, 64);
    return std::wstring(buffer, std::size_t(n));
}

}

TEST(Locale, DatePicturesInRussianAndEnglish)
{
    struct Row {
        LCID locale;
        const wchar_t* picture;
        const wchar_t* expected;
    };
    // A trailing unmatched quote adds no text: "MMM dd yyyy'" still gives "Dec 13 2026". Inside
    // quotes a doubled quote yields one quote character, as the "o''clock" row shows.
    const Row rows[] = {
        { kRussian, L"MMM dd yyyy'", L"Дек. 13 2026" },
        { kRussian, L"MMMM yyyy'", L"Декабрь 2026" }, // standing alone: nominative
        { kRussian, L"d MMMM", L"13 декабря" }, // with a day: genitive
        { kRussian, L"ddd'", L"Вс" },
        { kRussian, L"dddd", L"Воскресенье" },
        { kEnglish, L"MMM dd yyyy'", L"Dec 13 2026" },
        { kEnglish, L"MMMM yyyy'", L"December 2026" },
        { kEnglish, L"ddd'", L"Sun" },
        { kEnglish, L"dd.MM.yy", L"13.12.26" },
        { kEnglish, L"'Day' d 'of' M", L"Day 13 of 12" }, // quoted letters are text
        { kEnglish, L"d 'o''clock'", L"13 o'clock" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(Date(row.locale, row.picture), row.expected) << row.locale << " " << std::wstring(row.picture);
}

TEST(Locale, TimesWithoutSecondsIn12And24HourForms)
{
    struct Row {
        LCID locale;
        DWORD flags;
        const wchar_t* picture;
        const wchar_t* expected;
    };
    // TIME_NOSECONDS removes seconds even from an explicit picture, so "hh:mm:ss tt" becomes
    // "09:05 PM".
    const DWORD noSeconds = TIME_NOSECONDS;
    // The 24-hour form also drops the AM/PM marker, so English and Russian both give "21:05".
    const DWORD force24 = TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT;
    // "h" is the unpadded 12-hour hour, so 21 becomes 9; "hh" pads it to 09 and "H" keeps 21. With
    // TIME_NOTIMEMARKER, the leading "tt" and the space after it both disappear.
    const Row rows[] = {
        { kRussian, noSeconds, nullptr, L"21:05" },
        { kEnglish, noSeconds, nullptr, L"9:05 PM" },
        { kEnglish, force24, nullptr, L"21:05" },
        { kRussian, force24, nullptr, L"21:05" },
        { kEnglish, 0, L"hh:mm:ss tt", L"09:05:09 PM" },
        { kEnglish, noSeconds, L"hh:mm:ss tt", L"09:05 PM" },
        { kEnglish, TIME_NOTIMEMARKER, L"tt h:mm", L"9:05" },
        { kEnglish, 0, L"H:mm", L"21:05" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(Time(row.locale, row.flags, row.picture), row.expected)
            << row.locale << " " << (row.picture ? row.picture : L"(locale)") << " flags " << row.flags;

    // Midnight tests the 12-hour edge: hour 0 is shown as 12 with the AM marker.
    SYSTEMTIME midnight = Sample();
    midnight.wHour = 0;
    EXPECT_EQ(Time(kEnglish, noSeconds, nullptr, midnight), L"12:05 AM");
}

TEST(Locale, BuffersAndBadDates)
{
    const SYSTEMTIME t = Sample();
    // With a null buffer and a size of 0, the call returns the room needed instead of writing
    // anything.
    EXPECT_EQ(GetDateFormatW(kEnglish, 0, &t, L"yyyy", nullptr, 0), 5); // four characters and the terminator
    WCHAR small[4];
    // Four slots can't hold four digits plus the terminator, so the call fails with 0 rather than
    // truncating.
    EXPECT_EQ(GetDateFormatW(kEnglish, 0, &t, L"yyyy", small, 4), 0);
    SYSTEMTIME bad = t;
    // 30 February is not a real date, so formatting fails even though the picture shows only the
    // year.
    bad.wMonth = 2;
    bad.wDay = 30;
    EXPECT_EQ(Date(kEnglish, L"yyyy", bad), L"<failed>");
    bad = t;
    // Hour 24 is outside 0–23 and fails the same way.
    bad.wHour = 24;
    EXPECT_EQ(Time(kEnglish, 0, L"HH", bad), L"<failed>");
}

TEST(Locale, DeviceDefaultsAndOverride)
{
    // Device::SetLocale moves both the user default LCID and the UI language, and
    // LOCALE_USER_DEFAULT then formats in that locale.
    Device::SetLocale(kRussian);
    EXPECT_EQ(GetUserDefaultLCID(), kRussian);
    EXPECT_EQ(Date(LOCALE_USER_DEFAULT, L"MMMM"), L"Декабрь");
    Device::SetLocale(kEnglish);
    EXPECT_EQ(GetUserDefaultUILanguage(), kEnglish);
    EXPECT_EQ(Date(LOCALE_USER_DEFAULT, L"MMMM"), L"December");
    // The test ends on Russian again, the locale it set at its start.
    Device::SetLocale(kRussian);
}

TEST(Locale, CodePageRoundTrips)
{
    // Every byte of both code pages comes back as itself.
    for (UINT codePage : { 1251u, 1252u }) {
        // With an explicit length of 255, each byte from 1 to 255 must convert to exactly one
        // UTF-16 unit for both counts to be 255.
        std::string all;
        for (int b = 1; b < 256; ++b)
            all += char(b);
        WCHAR wide[256];
        ASSERT_EQ(MultiByteToWideChar(codePage, 0, all.data(), 255, wide, 256), 255);
        char back[256];
        // It starts as TRUE, so the EXPECT_FALSE below proves the call cleared it.
        BOOL usedDefault = TRUE;
        ASSERT_EQ(WideCharToMultiByte(codePage, 0, wide, 255, back, 256, nullptr, &usedDefault), 255);
        EXPECT_EQ(std::string(back, 255), all) << codePage;
        EXPECT_FALSE(usedDefault);
    }
    EXPECT_EQ(Widen(1251, "\xCF\xEE\xE3\xEE\xE4\xE0"), L"Погода");
    EXPECT_EQ(Widen(1252, "Z\xFCrich"), L"Zürich");
    EXPECT_EQ(Widen(1252, "\x80"), L"€");

    BOOL usedDefault = FALSE;
    EXPECT_EQ(Narrow(1252, L"Zürich €", &usedDefault), "Z\xFCrich \x80");
    EXPECT_FALSE(usedDefault);
    // No Cyrillic letter has a mapping in this code page, so each becomes the default character,
    // one '?' per letter.
    EXPECT_EQ(Narrow(1252, L"Москва", &usedDefault), "??????");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(Narrow(1251, L"Zürich"), "Z?rich");
    EXPECT_EQ(Narrow(1251, L"日本"), "??");
}

TEST(Locale, AnsiCodePageIsUtf8)
{
    // The device's ANSI code page is UTF-8 here, so CP_ACP conversions behave as UTF-8 ones.
    EXPECT_EQ(GetACP(), CP_UTF8);
    EXPECT_EQ(Widen(CP_ACP, "Z\xC3\xBCrich \xD0\x9C"), L"Zürich М");
    EXPECT_EQ(Narrow(CP_ACP, L"Tromsø"), "Troms\xC3\xB8");
    // A byte that is invalid as UTF-8 becomes U+FFFD instead of failing the whole conversion.
    EXPECT_EQ(Widen(CP_ACP, "Z\xFCrich"), L"Z\xFFFDrich"); // Windows-1252 is not UTF-8
}

TEST(Locale, ExplicitCodePagesAndUtf8)
{
    // Switching the ANSI code page changes how CP_ACP reads the same byte, which decodes to a
    // different letter under each code page.
    Device::SetAnsiCodePage(1252);
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(Widen(CP_ACP, "\xE9"), L"é");
    Device::SetAnsiCodePage(1251);
    EXPECT_EQ(Widen(CP_ACP, "\xE9"), L"й");
    EXPECT_EQ(Narrow(CP_UTF8, L"й"), "\xD0\xB9");

    // −1 converts the terminator too; size 0 asks how much room is needed.
    EXPECT_EQ(MultiByteToWideChar(1251, 0, "abc", -1, nullptr, 0), 4);
    WCHAR two[2];
    // Room for 2 characters is too little for the 4 needed, including the terminator, so the call
    // returns 0 instead of a partial result.
    EXPECT_EQ(MultiByteToWideChar(1251, 0, "abc", -1, two, 2), 0);
    // Code page 437 is not supported, so the conversion returns 0.
    EXPECT_EQ(MultiByteToWideChar(437, 0, "abc", 3, two, 2), 0); // unknown code page
    // This restores UTF-8, the ANSI code page that AnsiCodePageIsUtf8 expects.
    Device::SetAnsiCodePage(CP_UTF8);
}

TEST(Locale, PosixLocaleNamesToLcids)
{
    struct Row {
        const char* name;
        LCID lcid;
    };
    // The territory chooses the LCID where it matters: de_CH differs from de_DE, and zh_TW from
    // plain zh. The codeset after '.' and the modifier after '@' don't change the result. C,
    // C.UTF-8, POSIX, an empty name and an unknown name all give 0.
    const Row rows[] = { { "de_CH.UTF-8", 2055 }, { "de_DE@euro", 1031 }, { "de", 1031 }, { "ru_RU.UTF-8", 1049 },
                         { "en_US", 1033 }, { "zh", 2052 }, { "zh_TW.UTF-8", 1028 }, { "ja_JP.eucJP", 1041 },
                         { "C", 0 }, { "C.UTF-8", 0 }, { "POSIX", 0 }, { "", 0 }, { "xx_YY", 0 } };
    for (const Row& row : rows)
        EXPECT_EQ(Device::LcidOfPosixLocale(row.name), row.lcid) << row.name;
    // A null name also yields 0.
    EXPECT_EQ(Device::LcidOfPosixLocale(nullptr), 0u);
}
