#pragma once
// A place's stored 8-bit texts as the screens show them (through the device's code page,
// UTF-8).

#include "CPlace.h"

#include <string>

std::wstring WidenPlaceText(const std::string& text);
// A zone's name; a city's name with its region, else its country, after a comma.
std::wstring PlaceName(const CPlace& place);
