/*
 * Writes a starting place list into a program folder unless one is already there. For each (city,
 * country) pair it finds the country in the time-zone database, walks that country's cities in
 * order to the first one with exactly the city's name, and resolves and adds it. Names that are
 * not found are skipped. It then selects the first place and saves the list.
 */
#include "DefaultPlaces.h"

#include "CPlaceList.h"
#include "CTimeZoneDB.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

const PlaceNames& DefaultPlaceNames()
{
    static const PlaceNames names = { { "London", "United Kingdom" }, { "New York City", "United States" },
                                      { "Tokyo", "Japan" }, { "Sydney", "Australia" } };
    return names;
}

bool WriteDefaultPlaces(const std::string& programFolder, const PlaceNames& names)
{
    const std::filesystem::path file = std::filesystem::path(programFolder) / "data" / "localDB.dat";
    // An existing list counts as success and is never read or changed.
    if (std::filesystem::exists(file))
        return true;
    // The place list reads and writes the program folder's files.
    setenv("HORAVISTA_PROGRAM_DIR", programFolder.c_str(), 1);
    CTimeZoneDB db;
    if (!db.Load())
        return false;
    CPlaceList list;
    for (const auto& [cityName, countryName] : names) {
        unsigned country = 0;
        if (!db.FindCountry(countryName, country))
            continue;
        db.BeginCities(country);
        std::string name;
        WORD region = NO_REGION;
        bool capital = false;
        // The ordinal counts NextCity calls since BeginCities, so cityRef is the city's position
        // in its country's sequence; the third city gets 2.
        for (unsigned ordinal = 0; db.NextCity(name, region, capital); ++ordinal) {
            if (name != cityName)
                continue;
            auto place = std::make_unique<CCityPlace>();
            place->kind = CCityPlace::eDatabaseCity;
            place->countryIndex = WORD(country);
            place->cityRef = WORD(ordinal);
            // The loop breaks even when resolving fails, so a later city of the same name is never
            // tried.
            if (CPlaceList::ResolveCityPlace(db, *place))
                list.AddPlace(std::move(place));
            break;
        }
    }
    // Selects whichever place was added first.
    list.Select(0);
    return list.SavePlaces();
}
