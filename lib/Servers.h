#pragma once
// Where the library's jobs go: the update server, its second server and the two weather
// sources. Each is a built-in address that the string value of the same name under
// HKEY_LOCAL_MACHINE\Software\Quillfern\Horavista overrides ("UpdateServer",
// "UpdateServer2", "WeatherServer", "OpenMeteoServer"): a base URL such as
// "http://127.0.0.1:8080" (plain HTTP only where a value names it, e.g. for a local server),
// or a host name, which means HTTPS to it.

#include <string>

// e.g. L"https://update.quillfern.example" (no trailing slash).
std::wstring UpdateServer();
std::wstring UpdateServer2();
std::wstring WeatherServer();
std::wstring OpenMeteoServer();

// Which weather source the weather service asks: the value "WeatherProvider" under the same
// key, "open-meteo" (also when absent or not understood) or "xml".
enum eWeatherProvider { eOpenMeteo, eWeatherXml };
eWeatherProvider WeatherProvider();
// "open-meteo" or "xml" (any letter case); false for another name.
bool WeatherProviderNamed(const std::wstring& name, eWeatherProvider& provider);

// "host" -> "https://host"; "http://host:81/" -> "http://host:81".
std::wstring ServerBase(const std::wstring& value);
