/*
 * Builds the wide strings the screens show from a place's stored 8-bit texts, which are cut
 * between characters before conversion.
 */
#include "PlaceText.h"

#include "NameText.h"

#include "platform/Locale.h"

#include <algorithm>

std::wstring WidenPlaceText(const std::string& text)
{
    // At most 255 bytes, cut between characters of the UTF-8 text.
    const std::string cut = CutUtf8(text);
    if (cut.empty())
        return {};
    WCHAR wide[256];
    const int n = MultiByteToWideChar(CP_ACP, 0, cut.c_str(), int(cut.size()), wide, 256);
    return std::wstring(wide, std::size_t(std::max(n, 0)));
}

std::wstring PlaceName(const CPlace& place)
{
    if (place.IsZone())
        return WidenPlaceText(static_cast<const CZonePlace&>(place).name);
    const auto& city = static_cast<const CCityPlace&>(place);
    // The region wins over the country: "Sydney" with no region and country "Australia" gives
    // "Sydney, Australia"; with both empty, just "Sydney".
    const std::string& second = city.regionName.empty() ? city.countryName : city.regionName;
    return WidenPlaceText(second.empty() ? city.cityName : city.cityName + ", " + second);
}
