// hvctl weather: fetches the weather for a position and prints the parsed report.

#include "Commands.h"
#include "OnlineWindow.h"

#include "CWeatherService.h"
#include "DownloadMessages.h"

#include "platform/Module.h"

#include <cstdio>
#include <cstdlib>

int RunWeather(const Arguments& args)
{
    // These four options are accepted; --lat and --lon are required below, and the other two are
    // optional.
    if (const int status = CheckArguments(args, "weather", { "--lat", "--lon", "--provider", "--server" }); status >= 0)
        return status;
    bool hasLat = false;
    bool hasLon = false;
    const std::string lat = Option(args, "--lat", {}, &hasLat);
    const std::string lon = Option(args, "--lon", {}, &hasLon);
    if (!hasLat || !hasLon) {
        std::fprintf(stderr, "hvctl: weather needs --lat and --lon\n");
        return 2;
    }
    CWeatherService service;
    bool hasProvider = false;
    const std::string providerName = Option(args, "--provider", {}, &hasProvider);
    if (hasProvider) {
        // The initial value is overwritten by WeatherProviderNamed; an unknown name is a usage
        // error with status 2.
        eWeatherProvider provider = eOpenMeteo;
        if (!WeatherProviderNamed(Device::FromUtf8(providerName), provider)) {
            std::fprintf(stderr, "hvctl: weather --provider is open-meteo or xml, not %s\n", providerName.c_str());
            return 2;
        }
        service.SetProvider(provider);
    }
    bool hasServer = false;
    const std::string server = Option(args, "--server", {}, &hasServer);
    if (hasServer)
        service.SetServer(Device::FromUtf8(server));
    COnlineWindow window;
    // strtof does not check the rest of the text, so a non-numeric coordinate reads as 0.
    if (!service.Start(window.Window(), std::strtof(lat.c_str(), nullptr), std::strtof(lon.c_str(), nullptr))) {
        std::fprintf(stderr, "hvctl: cannot start the weather fetch\n");
        return 1;
    }
    // The fetch reports through window messages, so they are pumped until the service stops. A
    // last message other than WM_DL_COMPLETE exits with 1 and prints no report.
    window.PumpWhile([&] { return service.IsRunning(); });
    service.Stop();
    if (window.Last() != WM_DL_COMPLETE)
        return 1;
    const CWeatherReport& report = service.GetWeatherReport();
    // Every field prints as an integer except the station position, which keeps four decimals.
    std::printf("time: %d\n", int(report.time));
    std::printf("station: %.4f %.4f\n", double(report.latitude), double(report.longitude));
    std::printf("temperature: %d\n", int(report.temperature));
    std::printf("condition: %d\n", int(report.condition));
    std::printf("wind: %d direction %d\n", int(report.windSpeed), int(report.windDirection));
    std::printf("pressure: %d\n", int(report.pressure));
    std::printf("humidity: %d\n", int(report.humidity));
    // Only days marked valid are printed, numbered from 1, so the day numbers can skip.
    for (unsigned k = 0; k < CWeatherReport::kDays; ++k) {
        const CWeatherEntry& day = report.days[k];
        if (day.valid)
            std::printf("day %u: time %d high %d low %d condition %d\n", k + 1, int(day.time), int(day.high),
                        int(day.low), int(day.condition));
    }
    return 0;
}
