#pragma once
// Names as a person types them on hvctl's command line: an exact name wins; otherwise names
// that are equal once both are folded (FoldName.h: "sao paulo" finds "São Paulo"). When
// nothing matches, the closest names by edit distance on folded names are suggested.

#include "CPlace.h"
#include "CTimeZoneDB.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

enum class eMatch { eNone, eFolded, eExact };

// How `typed` (UTF-8) matches `name`; `folded` is FoldName(typed), computed once by the caller.
eMatch MatchName(const std::string& typed, const std::string& folded, const std::string& name);

// Keeps the strongest of `found` (items with a `match` member): the exact names when there
// are any, else the folded ones; then capitals (a `capital` member) first, order kept.
template <class T>
void KeepBestMatches(std::vector<T>& found)
{
    eMatch best = eMatch::eNone;
    for (const T& f : found)
        best = std::max(best, f.match);
    std::erase_if(found, [&](const T& f) { return f.match != best; });
    std::stable_sort(found.begin(), found.end(), [](const T& a, const T& b) { return a.capital > b.capital; });
}

// Up to `count` of `names` closest to `typed`, nearest first (then by name), leaving out
// those farther than half the typed length (at least 2 edits): for "Sidney", "Sydney";
// for "Москва" among Latin names, none.
std::vector<std::string> ClosestNames(const std::string& typed, std::vector<std::string> names, std::size_t count = 5);

// Finds a country by the name typed: false with a message on stderr when none matches
// (with suggestions) or several do once folded.
bool FindCountryTyped(CTimeZoneDB& db, const std::string& typed, unsigned& country);

// The message for a name that matched nothing: `what` ("city or zone") and the suggestions.
void ReportNoMatch(const char* what, const std::string& typed, const std::vector<std::string>& closest);

// Every database city or zone the name (UTF-8) denotes, resolved as places: a city name
// ("Portland"), a city with its region or heading ("Portland, Oregon", "Portland, OR, USA"),
// a zone abbreviation or name. Exact names win over folded ones ("sao paulo"); cities come
// first, capitals first. `onlyCountry` ≥ 0 keeps that country's cities and no zones;
// `allNames` gathers every name looked at, for suggestions.
std::vector<std::unique_ptr<CPlace>> FindPlaces(CTimeZoneDB& db, const std::string& name, int onlyCountry,
                                                std::vector<std::string>& allNames);
