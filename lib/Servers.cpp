/*
 * Resolves where each job's server lies: a machine-wide registry string names it, and a built-in
 * address stands in when it is absent or blank. Either one is put into base form by ServerBase.
 * The weather provider is read as a name under the same key and falls back to the first source.
 */
#include "Servers.h"

#include "platform/Registry.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr const wchar_t* kKey = L"Software\\Quillfern\\Horavista";

std::wstring Setting(const wchar_t* name, const wchar_t* fallback)
{
    const std::wstring value = Device::RegistryString(HKEY_LOCAL_MACHINE, kKey, name, fallback);
    return ServerBase(value.empty() ? fallback : value);
}

}

std::wstring ServerBase(const std::wstring& value)
{
    std::wstring base = value.find(L"://") == std::wstring::npos ? L"https://" + value : value;
    while (!base.empty() && base.back() == L'/')
        base.pop_back();
    return base;
}

std::wstring UpdateServer()
{
    return Setting(L"UpdateServer", L"https://update.quillfern.example");
}

std::wstring UpdateServer2()
{
    return Setting(L"UpdateServer2", L"https://update2.quillfern.example");
}

std::wstring WeatherServer()
{
    return Setting(L"WeatherServer", L"https://weather.quillfern.example");
}

std::wstring OpenMeteoServer()
{
    return Setting(L"OpenMeteoServer", L"https://api.open-meteo.com");
}

bool WeatherProviderNamed(const std::wstring& name, eWeatherProvider& provider)
{
    std::wstring lower = name;
    // Lowering each character first makes "Open-Meteo" and "XML" match.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    if (lower == L"open-meteo")
        provider = eOpenMeteo;
    else if (lower == L"xml")
        provider = eWeatherXml;
    else
        return false;
    return true;
}

eWeatherProvider WeatherProvider()
{
    eWeatherProvider provider = eOpenMeteo;
    // The result is ignored: on an unknown or empty name WeatherProviderNamed leaves `provider`
    // untouched, so the default stays.
    WeatherProviderNamed(Device::RegistryString(HKEY_LOCAL_MACHINE, kKey, L"WeatherProvider", L""), provider);
    return provider;
}
