#pragma once
// The one folding of names that people type, used by every name lookup (hvctl's time and
// db, the place chooser's search): canonical decomposition, marks removed, letters that do
// not decompose mapped to their base ("Ø" → "o", "Ł" → "l", "Æ" → "ae"), then case folded
// ("ß" → "ss"). Other scripts keep their letters: "Москва" → "москва", "Ёж" → "еж".
//   "São Paulo" → "sao paulo", "ZURICH" and "Zürich" → "zurich", "Łódź" → "lodz",
//   "Straße" → "strasse"
// Any thread may call these.

#include <cstddef>
#include <string>
#include <string_view>

std::wstring FoldName(std::wstring_view name);
// The same on UTF-8 text (malformed bytes become U+FFFD first).
std::string FoldName(std::string_view utf8);

// The number of characters to insert, delete or replace to turn `a` into `b` (Levenshtein),
// on whole characters: EditDistance(L"москва", L"масква") → 1.
std::size_t EditDistance(std::wstring_view a, std::wstring_view b);
