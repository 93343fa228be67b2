/*
 * Checks the identity of the default device profile, the set of named profiles and their text
 * encoding, and the rule that picks a language from environment variables. Profile selection is
 * global, so the test that walks through every profile switches back to pocketpc-vga at its end.
 */
#include "platform/DeviceProfile.h"
#include "platform/System.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(System, TheDefaultDevice)
{
    WCHAR type[32] = {};
    // sizeof type is 64 bytes, room for L"PocketPC" and its terminator; 4 bytes hold less than
    // that, so the second call fails.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof type, type, 0));
    EXPECT_EQ(std::wstring(type), L"PocketPC");
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, 4, type, 0)); // too small

    OSVERSIONINFOW version {};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExW(&version));
    EXPECT_EQ(version.dwMajorVersion, 5u);
    EXPECT_EQ(version.dwMinorVersion, 2u);

    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 640);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 192);
}

TEST(System, ProfilesCoverBothEditionsAndOrientations)
{
    const auto names = ProfileNames();
    // Every listed name has to be offered; further profiles are allowed.
    for (const char* name : { "pocketpc-qvga", "pocketpc-vga", "pocketpc-wvga", "pocketpc-square", "smartphone-qvga",
                              "pocketpc-vga-landscape", "smartphone-qvga-landscape" })
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_FALSE(SelectProfile("no-such-phone"));
}

TEST(System, EveryProfileStoresTextAsUtf8)
{
    for (const std::string& name : ProfileNames()) {
        ASSERT_TRUE(SelectProfile(name));
        // 65001 is the UTF-8 code page.
        EXPECT_EQ(CurrentProfile().codePage, 65001u) << name;
    }
    // Puts back the profile the other tests assume, whatever the loop left selected.
    SelectProfile("pocketpc-vga");
}

TEST(System, LanguageFromTheEnvironment)
{
    struct Row {
        const char* horavistaLang;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        DWORD lcid; // 0: the profile's
    };
    // The sources are tried in the order HORAVISTA_LANG, LC_ALL, LC_MESSAGES, LANG, and an empty
    // or unparseable value falls through to the next one. HORAVISTA_LANG takes a decimal or
    // hexadecimal LCID, 0x0407 being 1031; the others are locale names whose region counts, so
    // de_CH and de_AT give different ids. C in LC_ALL ends the search with the profile's language
    // even though LANG is set.
    const Row rows[] = {
        { "1033", "de_DE.UTF-8", nullptr, "fr_FR.UTF-8", 1033 }, // HORAVISTA_LANG wins
        { "0x0407", nullptr, nullptr, nullptr, 1031 },
        { "", nullptr, nullptr, "de_CH.UTF-8", 2055 },
        { "bogus", nullptr, nullptr, "it_IT.UTF-8", 1040 },
        { nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "es_ES.UTF-8", 1036 }, // LC_ALL first
        { nullptr, "", "de_AT.UTF-8", "es_ES.UTF-8", 3079 },             // then LC_MESSAGES
        { nullptr, "C", nullptr, "de_DE.UTF-8", 0 },                      // C keeps the profile
        { nullptr, nullptr, nullptr, "C.UTF-8", 0 },
        { nullptr, nullptr, nullptr, "POSIX", 0 },
        { nullptr, nullptr, nullptr, nullptr, 0 },
    };
    // Null fields print as "-" so a failing row can be told apart.
    for (const Row& row : rows)
        EXPECT_EQ(ChooseLanguage(row.horavistaLang, row.lcAll, row.lcMessages, row.lang), row.lcid)
            << (row.horavistaLang ? row.horavistaLang : "-") << ' ' << (row.lcAll ? row.lcAll : "-") << ' '
            << (row.lcMessages ? row.lcMessages : "-") << ' ' << (row.lang ? row.lang : "-");
}
