// ParseTransition over any text and year: "LastSunMar 02:00", "FirstSunAfter31Dec 02:00", ...
// Input: two bytes of year offset, then the text.

#include "ZoneTime.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int year = 1601 + (data[0] | data[1] << 8) % 29227; // [1601, 30827], as SYSTEMTIME holds
    SYSTEMTIME out {};
    ParseTransition(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), year, out);
    return 0;
}
