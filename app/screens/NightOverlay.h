#pragma once
// The night side of the day/night map: where the sun stands at an instant, the day/night
// boundary in each map column, and the shade blended over the day map.
//
// Map coordinates: column x of a map W wide is longitude x × 360 / W − 180, row y of a map
// H high is latitude 90 − y × 180 / H.
//
// For the window thread (the bitmaps are its); the pure parts for any thread.

#include "CBitmapBuffer.h"

#include "platform/Clock.h"

#include <vector>

// The sun's declination (degrees) and its Greenwich hour angle (whole degrees, [0, 360]),
// from which the sun stands over longitude −hourAngle:
//   2026-06-21 12:00 UTC → +23.4 and 359 (359.57: the sun over 0.4 E);
//   2026-06-21 18:00 UTC → 89 (over 89 W).
struct SunPlace {
    double declination;
    int hourAngle;
};
SunPlace SunPlaceAt(const SYSTEMTIME& utc);

// True when the night lies south of the boundary: the sun over the northern half (a
// declination of exactly 0 counts so, matching TerminatorLatitude's boundary then).
bool NightIsSouth(const SunPlace& sun);

// The boundary's map row [0, height] in each of `width` columns: the row of the latitude
// TerminatorLatitude gives for the column's angle from the sun's meridian. The angle runs
// from the hourAngle − 180 of column 0 in steps of 360 / width, in millionths of a degree.
//   June solstice, 12:00 UTC, 840 × 420: column 420 (Greenwich) → row 364 (66° S).
std::vector<int> TerminatorRows(const SunPlace& sun, int width, int height);

// A pixel of the overlay `depth` rows into the night from the boundary row (depth 0): the
// first `band` rows are twilight, alpha growing by 120 / band per row from 120 / band, each
// colour channel alpha × 5 / 255; deeper rows alpha 120, colour 2 (premultiplied).
//   band 16: depth 0 → alpha 7, colour 0; depth 15 → 112, 2; depth 16 and on → 120, 2.
struct NightShade {
    BYTE colour;
    BYTE alpha;
};
NightShade NightShadeAt(int depth, int band);

// Fills `overlay`, a 32-bit section, with the night for `sun`: transparent on the day side,
// the shade of NightShadeAt on the night side. The fill lets other threads run (Sleep(0))
// whenever a few milliseconds have passed since it last did.
void DrawNightOverlay(CBitmapBuffer& overlay, const SunPlace& sun, int band);

// `composed` (made a 32-bit section of the overlay's size) becomes the day map with the
// overlay blended over it (source over, per-pixel alpha); black where there is no day map
// of that size. False when the overlay is empty or a bitmap cannot be made.
bool ComposeMap(const CBitmapBuffer& dayMap, const CBitmapBuffer& overlay, CBitmapBuffer& composed);
