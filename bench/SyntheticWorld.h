#pragma once
// A synthetic world of 30,000 cities in 250 countries (120 each, every other one in the
// country's region, one country rule each) and 150 zones, written once into a temporary
// program folder that HORAVISTA_PROGRAM_DIR then names.

inline constexpr unsigned kCountries = 250;
inline constexpr unsigned kCitiesPerCountry = 120;

// Writes the world on first use; later calls only point the program folder at it again.
void UseSyntheticWorld();

// Points the program folder at a temporary copy of the real database that the build
// placed beside the benchmark (data/*.dat, and the picture libraries), so nothing the benchmark writes lands in the
// program folder. Returns false, changing nothing, when the build has no database.
bool UseRealWorldCopy();
