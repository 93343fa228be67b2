/*
 * Checks that FoldName gives a name written with accents, special letters or different case the
 * same form as the plain spelling people type, for wide and UTF-8 strings. It also checks that
 * EditDistance counts whole characters.
 */
#include "FoldName.h"

#include "platform/Module.h"

#include <gtest/gtest.h>

TEST(FoldName, NamesAsPeopleTypeThem)
{
    struct Row {
        const wchar_t* name;
        const wchar_t* typed;
    };
    const Row rows[] = { { L"São Paulo", L"Sao Paulo" }, { L"Zürich", L"ZURICH" }, { L"Tromsø", L"Tromso" },
                         { L"Łódź", L"Lodz" },          { L"Straße", L"Strasse" }, { L"Reykjavík", L"reykjavik" },
                         { L"Ærøskøbing", L"aeroskobing" }, { L"Þórshöfn", L"thorshofn" }, { L"Đà Nẵng", L"da nang" },
                         { L"Hà Nội", L"HA NOI" },    { L"Москва", L"МОСКВА" },   { L"Ёлки", L"елки" },
                         { L"Kraków", L"krakow" },     { L"N’Djamena", L"n'djamena" } };
    // Each pair must fold to the same text; on failure, both spellings are printed in UTF-8.
    for (const Row& row : rows)
        EXPECT_EQ(FoldName(std::wstring_view(row.name)), FoldName(std::wstring_view(row.typed)))
            << Device::ToUtf8(row.name) << " / " << Device::ToUtf8(row.typed);
    EXPECT_EQ(FoldName(std::wstring_view(L"São Paulo")), L"sao paulo");
    // The narrow overload takes and returns UTF-8. The literal is split so that the hex escape
    // cannot swallow the final "e".
    EXPECT_EQ(FoldName(std::string_view("Stra\xC3\x9F" "e")), "strasse");
    // Letters of other scripts stay themselves.
    EXPECT_EQ(FoldName(std::wstring_view(L"Москва")), L"москва");
    EXPECT_EQ(FoldName(std::wstring_view(L"北京")), L"北京");
    // A space is kept, so folding never joins words.
    EXPECT_NE(FoldName(std::wstring_view(L"Portland")), FoldName(std::wstring_view(L"Port land")));
}

TEST(FoldName, EditDistanceCountsCharacters)
{
    EXPECT_EQ(EditDistance(L"", L""), 0u);
    // One substitution; the next pair needs two substitutions and one insertion.
    EXPECT_EQ(EditDistance(L"sydney", L"sidney"), 1u);
    EXPECT_EQ(EditDistance(L"kitten", L"sitting"), 3u);
    EXPECT_EQ(EditDistance(L"москва", L"масква"), 1u); // one character, not two bytes
    EXPECT_EQ(EditDistance(L"abc", L""), 3u);
}
