// hvdata: compiles data/src into the program folder's data files and the update set.
//
//   hvdata SOURCES DATA UPDATE SIDE
//     SOURCES  data/src/ of the tree
//     DATA     the program folder's data/ (five .dat files)
//     UPDATE   the update set a web server hosts (update/horavista/)
//     SIDE     the checker's city -> zone list and the daylight report
//
// A program folder without a place list (DATA/../data/localDB.dat) gets the default one.

#include "CWorldCompiler.h"
#include "DefaultPlaces.h"

#include <cstdio>
#include <filesystem>

namespace {

std::string Folder(const char* path)
{
    std::string folder = path;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

}

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: hvdata SOURCES DATA UPDATE SIDE\n");
        return 2;
    }
    const std::string sources = Folder(argv[1]);
    const std::string data = Folder(argv[2]);
    const std::string update = Folder(argv[3]);
    const std::string side = Folder(argv[4]);

    CWorldCompiler compiler;
    if (!compiler.Compile(sources)) {
        std::fprintf(stderr, "hvdata: %s\n", compiler.Error().c_str());
        return 1;
    }
    if (!compiler.WriteDataFiles(data) || !CWorldCompiler::WriteUpdateSet(data, update) || !compiler.WriteSideFiles(side)) {
        std::fprintf(stderr, "hvdata: cannot write the data files\n");
        return 1;
    }
    // A new program folder starts with a few clocks; an existing list is the user's.
    const std::string programFolder = std::filesystem::path(data).parent_path().parent_path().string() + "/";
    if (!WriteDefaultPlaces(programFolder))
        std::fprintf(stderr, "hvdata: no default place list written\n");
    const CTimeZoneDBWriter& world = compiler.World();
    std::printf("hvdata: %zu countries, %zu regions, %zu cities, %zu zones, %zu rules, %zu currencies; "
                "%zu report lines, %zu cities renamed or left out (%sdaylight-report.tsv)\n",
                world.countries.size(), world.regions.size(), world.cities.size(), world.zones.size(),
                world.rules.size(), compiler.Currencies().size(), compiler.Report().size(), compiler.Notes().size(),
                side.c_str());
    return 0;
}
