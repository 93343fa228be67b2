// A weather answer: loaded into the device's XML document from its UTF-8 bytes and read
// into a report, as the weather service does.

#include "CWeatherService.h"
#include "CXMLDOM.h"

#include "FuzzFolder.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CWeatherService* service = [] {
        FuzzFolder::Get();
        return new CWeatherService;
    }();
    if (size > CWeatherService::kAnswerCap)
        return 0; // the transfer refuses it before any parsing
    CXMLDOM document;
    if (document.LoadXML(std::string_view(reinterpret_cast<const char*>(data), size)))
        service->ParseWeatherXML(document);
    return 0;
}
