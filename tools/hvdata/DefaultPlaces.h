#pragma once
// The place list a new program folder starts with, so the first run shows a few clocks.

#include <string>
#include <utility>
#include <vector>

// (city, country) in the database's names.
using PlaceNames = std::vector<std::pair<std::string, std::string>>;

// London, New York City, Tokyo and Sydney.
const PlaceNames& DefaultPlaceNames();

// Writes `programFolder`data/localDB.dat with the named cities (the first city of each name
// in its country; names not found are skipped), the first selected. Leaves an existing
// file alone: it is the user's. False when the database cannot be loaded or the file not written.
bool WriteDefaultPlaces(const std::string& programFolder, const PlaceNames& names = DefaultPlaceNames());
