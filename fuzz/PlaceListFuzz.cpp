// The place list file data/localDB.dat, loaded and resolved against a small world the way
// the program does at start, read back place by place, and saved again.

#include "CPlaceList.h"
#include "PlaceTime.h"

#include "SmallWorld.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool world = [] {
        WriteSmallWorld(FuzzFolder::Get());
        return true;
    }();
    (void)world;
    FuzzFolder::Get().Write("data/localDB.dat", data, size);
    CPlaceList list;
    SYSTEMTIME local {};
    for (int i = 0; i < list.Count() && i < 200; ++i) {
        if (const CPlace* place = list.GetPlace(i))
            PlaceTimeAt(*place, 0x01DC6A0000000000ull, local);
    }
    list.Select(list.Count() - 1);
    return 0; // the list saves itself here
}
