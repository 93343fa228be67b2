/*
 * Checks the UTF-8 helpers: strict validation, cutting under a byte limit without splitting a
 * character, and converting typed or stored text to UTF-8.
 */
#include "NameText.h"

#include "platform/Module.h"

#include <gtest/gtest.h>

TEST(NameText, Utf8IsCheckedStrictly)
{
    EXPECT_TRUE(IsUtf8(""));
    EXPECT_TRUE(IsUtf8("Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x8C\x8D"));
    // Each of these is malformed and must be rejected.
    for (const char* bad : { "Z\xFCrich", "\xC3", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80" })
        EXPECT_FALSE(IsUtf8(bad)) << bad;
}

TEST(NameText, CutsBetweenCharacters)
{
    // A limit of 2 bytes would split the two-byte ü, so only "Z" is kept.
    EXPECT_EQ(CutUtf8("Zürich", 2), "Z");
    EXPECT_EQ(CutUtf8("Zürich", 3), "Zü");
    EXPECT_EQ(CutUtf8("Zürich"), "Zürich");
    const std::string chinese = Device::ToUtf8(std::wstring(100, L'京')); // 300 bytes
    // 100 three-byte characters make 300 bytes; the default limit of 255 keeps 85 of them, which
    // is exactly 255 bytes.
    EXPECT_EQ(CutUtf8(chinese), Device::ToUtf8(std::wstring(85, L'京')));
    EXPECT_EQ(TypedTextToUtf8(std::wstring(300, L'a')).size(), 255u);
    EXPECT_EQ(TypedTextToUtf8(L"Москва-Сити"), "Москва-Сити");
}

TEST(NameText, StoredNamesOfEarlierBuildsAreWindows1252)
{
    EXPECT_EQ(StoredTextToUtf8("Z\xFCrich"), "Zürich");
    EXPECT_EQ(StoredTextToUtf8("S\xE3o Paulo \x80"), "São Paulo €");
    EXPECT_EQ(StoredTextToUtf8("Z\xC3\xBCrich"), "Zürich"); // already UTF-8
    EXPECT_EQ(StoredTextToUtf8("Hamburg"), "Hamburg");
    // 255 Windows-1252 bytes may need more in UTF-8: cut between characters.
    const std::string wide(255, '\xE9');
    // Each byte becomes two in UTF-8, so 127 characters (254 bytes) fit and the 128th would not.
    EXPECT_EQ(StoredTextToUtf8(wide), Device::ToUtf8(std::wstring(127, L'é')));
}
