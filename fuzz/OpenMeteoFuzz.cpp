// An answer of the open weather source, mapped into a report as the weather service does.
// A refused answer must leave the report exactly as it was.

#include "CWeatherService.h"
#include "OpenMeteo.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > CWeatherService::kAnswerCap)
        return 0; // the transfer refuses it before any parsing
    CWeatherReport report;
    report.time = 42;
    report.days[5].valid = true;
    if (!ParseOpenMeteo(std::string_view(reinterpret_cast<const char*>(data), size), report)) {
        if (report.time != 42 || !report.days[5].valid)
            std::abort();
        return 0;
    }
    if (report.time <= 0 || report.humidity > 100 || report.windDirection > eDirectionUnknown
        || report.condition > eConditionUnknown)
        std::abort();
    return 0;
}
