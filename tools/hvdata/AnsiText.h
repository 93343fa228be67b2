#pragma once
// The order of names in the data files. Names are stored as UTF-8; their order is the one
// the Windows-1252 files of earlier releases had, since a user's list refers to cities by
// their position.

#include <string>
#include <string_view>
#include <utility>

// The Windows-1252 bytes of UTF-8 text; false when a character has no Windows-1252 byte
// (e.g. "Hà Nội": 'ộ' is not in the code page) or the UTF-8 is broken.
bool Utf8ToAnsi(std::string_view utf8, std::string& ansi);

// A sort key for display order: letters folded to lower-case ASCII ("Åland" -> "aland",
// "Zürich" -> "zurich"), other bytes kept.
std::string FoldKey(std::string_view ansi);

// The sort key of a UTF-8 name, then the bytes that break ties: FoldKey of its
// Windows-1252 form and that form when it has one (the order earlier releases had), else
// the name folded as people type it (FoldName.h) and the name.
std::pair<std::string, std::string> SortKey(std::string_view utf8);
