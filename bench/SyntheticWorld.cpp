/*
 * Provides the two program folders the benchmarks run against, one built from nothing and one
 * copied from the build. SyntheticWorld makes a temporary folder, writes a generated world into
 * its data folder through CTimeZoneDBWriter, and deletes the folder when it is destroyed.
 * UseSyntheticWorld keeps one such world in a function-local static, so it is written once.
 * UseRealWorldCopy copies the build's database files and picture libraries into a temporary folder
 * once and removes it at exit. Both functions only set HORAVISTA_PROGRAM_DIR, so the later call
 * decides which world later loads see.
 */
#include "SyntheticWorld.h"

#include "CTimeZoneDBWriter.h"

#include "platform/Module.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Owns the temporary folder; as a function-local static it is destroyed, and the folder removed,
// at program exit.
class SyntheticWorld {
public:
    SyntheticWorld()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "hv-bench-XXXXXX").string();
        // Nothing can run without the folder, so failure ends the process.
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_folder = pattern + "/";
        std::filesystem::create_directory(m_folder + "data");

        CTimeZoneDBWriter world;
        for (unsigned c = 0; c < kCountries; ++c) {
            // The short code repeats every 10 countries: country 23 gets "C3", the same as country
            // 3.
            world.countries.push_back({ "Country " + std::to_string(c), "C" + std::to_string(c % 10), std::to_string(c) });
            world.regions.push_back({ WORD(c), "Region " + std::to_string(c), "R" + std::to_string(c) });
            for (unsigned k = 0; k < kCitiesPerCountry; ++k) {
                // Odd-numbered cities lie in the country's region and even ones in none;
                // BM_FindCity passes the region by the same rule.
                const WORD region = k % 2 ? WORD(c) : NO_REGION;
                // The offset runs (c % 48) × 30 − 720: −720 for country 0, 690 for country 47,
                // then back to −720 at 48. Latitudes run −90 to 29 over the 120 cities. Only city
                // 0 of each country is flagged true.
                world.cities.push_back({ "City " + std::to_string(c) + "-" + std::to_string(k), WORD(c), region,
                                         std::int16_t(int(c % 48) * 30 - 720), float(k % 180) - 90.0f,
                                         float(c % 360) - 180.0f, k == 0 });
            }
            DaylightRule rule;
            rule.countryIndex = WORD(c);
            rule.startText = "LastSunMar 02:00";
            rule.endText = "LastSunOct 02:00";
            // Every country gets the same daylight rule text.
            world.rules.push_back(rule);
        }
        // The zone's last field is its own number, 0 to 149.
        for (unsigned z = 0; z < 150; ++z)
            world.zones.push_back({ "Z" + std::to_string(z), "Zone " + std::to_string(z), "World", std::int16_t(z) });
        if (!world.WriteFiles(Device::FromUtf8(m_folder + "data/")))
            std::abort();
    }
    ~SyntheticWorld()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
};

}

void UseSyntheticWorld()
{
    static SyntheticWorld world;
    setenv("HORAVISTA_PROGRAM_DIR", world.Folder().c_str(), 1);
}

bool UseRealWorldCopy()
{
    // Empty means no copy yet; a failed attempt leaves it empty, so the next call tries again.
    static std::string folder;
    if (folder.empty()) {
        // Beside the executable, whatever the program folder has been pointed at since.
        const std::filesystem::path real = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
        // Only this file decides whether a database exists; failures to copy the other files are
        // ignored.
        if (!std::filesystem::exists(real / "TimezoneDB50_C.dat"))
            return false;
        std::string pattern = (std::filesystem::temp_directory_path() / "hv-bench-real-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return false;
        folder = pattern + "/";
        std::filesystem::create_directory(folder + "data");
        for (const char* name : { "TimezoneDB50_C.dat", "TimezoneDB50_Z.dat", "daylightRules50.dat" }) {
            std::error_code ignored;
            std::filesystem::copy_file(real / name, folder + "data/" + name, ignored);
        }
        // The picture libraries too, for the benchmarks that run the program.
        for (const char* name : { "graphics.dll", "flags.dll" }) {
            std::error_code ignored;
            // The libraries come from the folder above data, beside the executable, and go to the
            // copy's root.
            std::filesystem::copy_file(real.parent_path() / name, folder + name, ignored);
        }
        // Removed at exit, with whatever the benchmark wrote there.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    // Set on every call, so a call after UseSyntheticWorld points later loads back at the real
    // copy.
    setenv("HORAVISTA_PROGRAM_DIR", folder.c_str(), 1);
    return true;
}
