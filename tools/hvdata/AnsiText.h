#pragma once
// The 8-bit text of the data files: Windows-1252, converted from the UTF-8 sources.

#include <string>
#include <string_view>

// The Windows-1252 bytes of UTF-8 text; false when a character has no Windows-1252 byte
// (e.g. "Hà Nội": 'ộ' is not in the code page) or the UTF-8 is broken.
bool Utf8ToAnsi(std::string_view utf8, std::string& ansi);

// A sort key for display order: letters folded to lower-case ASCII ("Åland" -> "aland",
// "Zürich" -> "zurich"), other bytes kept.
std::string FoldKey(std::string_view ansi);
