// The place list file data/localDB.dat, loaded and resolved against a small world the way
// the program does at start, read back place by place, and saved again.

#include "CPlaceList.h"
#include "CTimeZoneDBWriter.h"
#include "PlaceTime.h"

#include "FuzzFolder.h"

#include <cstdint>

namespace {

void WriteWorld(const FuzzFolder& folder)
{
    CTimeZoneDBWriter w;
    w.countries = { { "Germany", "DE", "49" }, { "United States", "US", "1" } };
    w.regions = { { 1, "Texas", "TX, USA" } };
    w.cities = { { "Berlin", 0, NO_REGION, 60, 52.52f, 13.41f, true },
                 { "Austin", 1, 0, -360, 30.27f, -97.74f, false },
                 { "Washington", 1, NO_REGION, -300, 38.9f, -77.04f, true } };
    w.zones = { { "CET", "Central European Time", "Europe", 60 }, { "CST", "Central Standard Time", "America", -360 } };
    DaylightRule germany;
    germany.countryIndex = 0;
    germany.startText = "LastSunMar 02:00";
    germany.endText = "LastSunOct 02:00";
    DaylightRule texas;
    texas.kind = DaylightRule::eRegions;
    texas.regions = { 0 };
    texas.countryIndex = 1;
    texas.startText = "SecondSunMar 02:00";
    texas.endText = "FirstSunNov 01:00";
    w.rules = { germany, texas };
    w.WriteFiles(Device::FromUtf8(folder.Path() + "data/"));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool world = [] {
        WriteWorld(FuzzFolder::Get());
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
