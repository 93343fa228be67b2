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

// One entry of the place chooser's lists, with its text folded once for searching.
struct ChooserEntry {
    std::wstring text;
    std::wstring folded;
    int source;   // country, city ordinal, region index or zone index; -1 for a world city
    bool bold;    // a capital
    const WorldCity* world { nullptr }; // a city of the world search
    std::wstring offset; // zones: the offset with its minutes
    std::wstring detail; // zones: the zone's name
};

// The countries in database order.
std::vector<ChooserEntry> CountryEntries(CTimeZoneDB& db);
// A country's cities in database order, "Name, Region" where there is a region.
std::vector<ChooserEntry> CityEntries(CTimeZoneDB& db, unsigned country);
// The regions a country's cities lie in, sorted by name.
std::vector<ChooserEntry> RegionEntries(CTimeZoneDB& db, unsigned country);
// The named zones, "CET - Central European Time - Europe".
std::vector<ChooserEntry> ZoneEntries(CTimeZoneDB& db);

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
