/*
 * Turns a UTC instant into the sun's place, then into the day/night boundary row of each map
 * column. It fills a 32-bit overlay with premultiplied shades by depth into the night and
 * alpha-blends that over the day map. The position and shade functions only compute values.
 * DrawNightOverlay and ComposeMap write the bitmaps passed to them.
 */
#include "NightOverlay.h"

#include "Sun.h"

#include "platform/Threads.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Angles are kept in millionths of a degree so the per-column step keeps its fraction. For
// example, a width of 840 gives 428571 instead of an integer 0.
constexpr long long kMicro = 1'000'000;
constexpr int kFullAlpha = 120;
constexpr BYTE kFullColour = 2;
// How long the fill keeps the processor before it lets others run.
constexpr auto kYieldEvery = std::chrono::milliseconds(4);

DWORD PixelOf(NightShade shade)
{
    const DWORD c = shade.colour;
    // The same byte goes into the blue, green and red channels, with the alpha in the top byte,
    // which makes a premultiplied grey pixel.
    return c | c << 8 | c << 16 | DWORD(shade.alpha) << 24;
}

}

SunPlace SunPlaceAt(const SYSTEMTIME& utc)
{
    const double hours = utc.wHour + utc.wMinute / 60.0 + utc.wSecond / 3600.0;
    return SunPlace { SunDeclination(utc.wDay, utc.wMonth, utc.wYear, hours),
                      int(std::trunc(SunHourAngle(utc.wDay, utc.wMonth, utc.wYear, hours))) };
}

bool NightIsSouth(const SunPlace& sun)
{
    return sun.declination >= 0;
}

std::vector<int> TerminatorRows(const SunPlace& sun, int width, int height)
{
    std::vector<int> rows(std::size_t(std::max(width, 0)));
    if (width < 1)
        return rows;
    // The angle from the sun's meridian at column 0 (longitude −180): the sun stands over
    // longitude −hourAngle, so −180 − (−hourAngle). [0, 360)
    long long angle = (sun.hourAngle - 180) * kMicro;
    if (angle < 0)
        angle += 360 * kMicro;
    const long long step = 360 * kMicro / width;
    for (int x = 0; x < width; ++x, angle += step) {
        // As x advances the angle can pass 360 degrees, so it is reduced modulo 360 here.
        const int degrees = int(angle / kMicro % 360);
        const int latitude = TerminatorLatitude(degrees, sun.declination); // [-90, 90]
        // Latitude 90 maps to row 0 and −90 to row height. For example, −66 at height 420 gives
        // 156 × 420 / 180 = 364.
        rows[std::size_t(x)] = (90 - latitude) * height / 180;
    }
    return rows;
}

NightShade NightShadeAt(int depth, int band)
{
    if (depth < band) {
        // max(band, 1) keeps band 0 from dividing by zero. With band 4, each row adds 30, so depth
        // 3 reaches 120 and its colour is 120 × 5 / 255 = 2.
        const int alpha = std::min(kFullAlpha / std::max(band, 1) * (depth + 1), kFullAlpha);
        return NightShade { BYTE(alpha * 5 / 255), BYTE(alpha) };
    }
    return NightShade { kFullColour, BYTE(kFullAlpha) };
}

void DrawNightOverlay(CBitmapBuffer& overlay, const SunPlace& sun, int band)
{
    const int width = overlay.Width(), height = overlay.Height();
    if (overlay.BitsPerPixel() != 32 || !overlay.IsDib())
        return;
    band = std::max(band, 0);
    const std::vector<int> rows = TerminatorRows(sun, width, height);
    // By depth into the night: 0 on the day side, then the band, then full night.
    std::vector<DWORD> shades(std::size_t(band) + 2, 0);
    for (int depth = 0; depth <= band; ++depth)
        shades[std::size_t(depth) + 1] = PixelOf(NightShadeAt(depth, band));
    const int deepest = band + 1;
    // The sign flips the row difference so depth always counts away from the boundary into the
    // night: downward when night is south, upward otherwise.
    const int sign = NightIsSouth(sun) ? 1 : -1;

    // Row by row, so the writes run along memory; the boundary rows are already known.
    auto lastYield = std::chrono::steady_clock::now();
    for (int y = 0; y < height; ++y) {
        DWORD* out = reinterpret_cast<DWORD*>(overlay.Row(y));
        for (int x = 0; x < width; ++x) {
            // For example, with sign 1 and a boundary at row 100: y 100 gives index 1 (depth 0), y
            // 99 gives index 0 (day), and y 200 is clamped to the deepest shade.
            const int index = std::clamp((y - rows[std::size_t(x)]) * sign + 1, 0, deepest);
            out[x] = shades[std::size_t(index)];
        }
        // The clock is read only every eighth row, so timing costs little next to the fill.
        if ((y & 7) == 7) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastYield >= kYieldEvery) {
                Sleep(0);
                lastYield = std::chrono::steady_clock::now();
            }
        }
    }
}

bool ComposeMap(const CBitmapBuffer& dayMap, const CBitmapBuffer& overlay, CBitmapBuffer& composed)
{
    const int width = overlay.Width(), height = overlay.Height();
    if (overlay.IsEmpty())
        return false;
    // The composed bitmap is remade only when its size or format differs from the overlay's.
    if ((composed.Width() != width || composed.Height() != height || composed.BitsPerPixel() != 32 || !composed.IsDib())
        && !composed.CreateDib32(width, height))
        return false;
    const std::size_t bytes = std::size_t(composed.Stride()) * std::size_t(height);
    // Sections are one block each, the bottom row first.
    BYTE* block = composed.Row(height - 1);
    if (dayMap.Width() == width && dayMap.Height() == height && dayMap.IsDib() && dayMap.BitsPerPixel() == 32)
        std::memcpy(block, dayMap.Row(height - 1), bytes);
    else if (dayMap.Width() == width && dayMap.Height() == height)
        BitBlt(composed.Dc(), 0, 0, width, height, dayMap.Dc(), 0, 0, SRCCOPY);
    else
        std::memset(block, 0, bytes);
    // A constant alpha of 255 with AC_SRC_ALPHA blends each pixel by its own premultiplied alpha.
    const BLENDFUNCTION over { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    return AlphaBlend(composed.Dc(), 0, 0, width, height, overlay.Dc(), 0, 0, width, height, over);
}
