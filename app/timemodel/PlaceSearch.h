#pragma once
// Finding places by what people type: a search text matches an entry when it starts one of
// the entry's words (words are separated by blanks), compared through the one folding of
// names, so "sao" finds "São Paulo" and "zur" finds "Zürich". The world search does the
// same over every city of the database.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CTimeZoneDB;

// Whether `search` starts one of the words of `entry`; both already folded. An empty
// search matches everything: ("new york city", "york") → true, ("newark", "york") → false.
bool StartsAWord(std::wstring_view entry, std::wstring_view search);

struct WorldCity {
    unsigned country;  // the database's indexes
    unsigned ordinal;  // in the country's list
    std::string name;    // UTF-8
    std::string display; // "São Paulo, São Paulo, Brazil": name, region when there is one, country
    bool capital;
    std::wstring folded; // of the name alone
};

// Every city of a database, folded once, searched per typed character.
class CWorldSearch {
public:
    // Reads the database's cities; false when it holds none.
    bool Build(CTimeZoneDB& db);
    std::size_t Size() const { return m_cities.size(); }
    // The cities with a word of their name starting with `search` (folded here), capitals
    // first, then the others, each in database order; at most `limit`. Nothing for a
    // search shorter than two characters.
    std::vector<const WorldCity*> Find(std::wstring_view search, std::size_t limit = 100) const;

private:
    std::vector<WorldCity> m_cities;
};
