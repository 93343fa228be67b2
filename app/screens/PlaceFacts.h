#pragma once
// The facts of one place as rows of a label and a value, for the information page and the
// time-zone screen. Texts come from the resource instance.

#include "CPlace.h"

#include "platform/Windows.h"

#include <cstdint>
#include <string>
#include <vector>

struct FactRow {
    std::wstring label;  // empty: the heading, drawn centred
    std::wstring value;
    std::wstring second; // the heading's second line (the country), else empty
};

// The information page's rows for `place` at `utc` (file-time scale): 4 for a zone — its
// name, abbreviation, region, offset with its minutes ("+05:30") — and 13 for a city — its heading with the
// country under it, standard offset, daylight offset (or "not available"), sunrise, sunset,
// day length, country code, telephone code, latitude, longitude, capital, and the daylight
// period's start and end.
std::vector<FactRow> InfoPageFacts(const CPlace& place, std::uint64_t utc);

// The time-zone screen's rows: 4 for a zone (as above) and 12 for a city — its heading,
// the offset now (labelled as including summer time while that is in force), sunrise,
// sunset, day length, country code, telephone code, latitude, longitude, capital, and the
// daylight period's start and end.
std::vector<FactRow> ZoneScreenFacts(const CPlace& place, std::uint64_t utc);

// Draws a row `height` high at `rect`'s top: the label left and the value right (the value
// keeps its width, the label is cut with "…"), or a heading centred, on two lines when it
// has a second; a separator ends the row. Inset by ScaleX(8), 9-point, TextColour.
void DrawFactRow(HDC dc, const RECT& rect, const FactRow& row, int height);

// "+52.52" / "-33.87".
std::wstring Coordinate(float degrees);
