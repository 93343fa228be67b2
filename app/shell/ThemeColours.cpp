/*
 * Derives a theme's colours from the device's hue setting. HueIndex turns the raw setting into a
 * table index, and HueTableEntry turns that index into a grey or a hue of the colour circle.
 * DeriveThemeColours fills the twelve roles from those colours, darkening or dimming them by a
 * round trip through the HLS model.
 */
#include "ThemeColours.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr int kHueUndefined = kHlsMax * 2 / 3;

constexpr COLORREF Rgb(int r, int g, int b)
{
    return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16;
}
constexpr int Red(COLORREF c) { return int(c & 0xFF); }
constexpr int Green(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int Blue(COLORREF c) { return int((c >> 16) & 0xFF); }

// Gives one channel of an HLS colour. The hue wraps into [0, 240], ramps from n1 to n2 over 0..39,
// holds n2 up to 119, ramps back over 120..159 and stays at n1 beyond, with each ramp rounded to
// the nearest step.
int HueToChannel(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    if (hue < kHlsMax / 6)
        return n1 + (((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6));
    if (hue < kHlsMax / 2)
        return n2;
    if (hue < kHlsMax * 2 / 3)
        return n1 + (((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6));
    return n1;
}

// Grey anchor points of the table's first 256 entries: (index, level).
constexpr int kGreyAnchors[][2] = { { 0, 0x3E }, { 40, 0xA2 }, { 80, 0x6F }, { 120, 0x82 }, { 160, 0x1E },
                                    { 200, 0x51 }, { 240, 0x3F }, { 255, 0x3F } };

// Darkened by 48 % of its lightness: L - 0.48 L, truncated, never below 0.
COLORREF Darken(COLORREF colour)
{
    const HLS hls = ColorRGBToHLS(colour);
    // A lightness of 152 becomes 152 - 72.96, truncated to 79. Hue and saturation are kept.
    const int lightness = std::max(0, int(hls.lightness - 0.48 * hls.lightness));
    return ColorHLSToRGB(hls.hue, lightness, hls.saturation);
}

}

int HueIndex(DWORD baseHue)
{
    int index = 0;
    // There are three encodings: values up to 0x200 are the index itself, 0x10001..0x100FF keep
    // their low byte, and anything else maps its low byte into 256..511.
    if (baseHue <= 0x200)
        index = int(baseHue);
    else if (baseHue >= 0x10001 && baseHue <= 0x100FF)
        index = int(baseHue - 0x10000);
    else
        index = int(baseHue & 0xFF) + 0x100;
    // Results from 496 to 511 are pulled back by 45: 0x200 (512) becomes 467.
    return index > 495 ? index - 45 : index;
}

COLORREF HueTableEntry(int index)
{
    index = std::clamp(index, 0, 495);
    if (index < 256) {
        for (std::size_t i = 1; i < std::size(kGreyAnchors); ++i) {
            const auto [x1, y1] = std::pair(kGreyAnchors[i][0], kGreyAnchors[i][1]);
            // This finds the first anchor at or past the index, and since the last anchor is 255,
            // every index below 256 returns here. Index 20 lies between (0, 0x3E) and (40, 0xA2):
            // 62 + 100 × 20 / 40 = 112, grey 0x707070.
            if (index > x1)
                continue;
            const auto [x0, y0] = std::pair(kGreyAnchors[i - 1][0], kGreyAnchors[i - 1][1]);
            const int level = int(std::lround(y0 + double(y1 - y0) * (index - x0) / (x1 - x0)));
            return Rgb(level, level, level);
        }
    }
    // Six segments of 40 hues, each moving one channel between 0x0C and 0xB5.
    const int hue = index - 256;  // [0, 239]
    const int segment = hue / 40; // [0, 5]
    const int step = hue % 40;    // [0, 39]
    // Step 20 gives 169 × 20 / 40 = 84.5, rounded to 85, so rising is 0x61 and falling is 0x60.
    const int rising = 0x0C + int(std::lround(double(0xB5 - 0x0C) * step / 40));
    const int falling = 0xB5 - int(std::lround(double(0xB5 - 0x0C) * step / 40));
    switch (segment) {
    case 0: return Rgb(0xB5, rising, 0x0C);  // red -> yellow
    case 1: return Rgb(falling, 0xB5, 0x0C); // yellow -> green
    case 2: return Rgb(0x0C, 0xB5, rising);  // green -> cyan
    case 3: return Rgb(0x0C, falling, 0xB5); // cyan -> blue
    case 4: return Rgb(rising, 0x0C, 0xB5);  // blue -> magenta
    default: return Rgb(0xB5, 0x0C, falling); // magenta -> red
    }
}

HLS ColorRGBToHLS(COLORREF colour)
{
    const int r = Red(colour);
    const int g = Green(colour);
    const int b = Blue(colour);
    const int high = std::max({ r, g, b });
    const int low = std::min({ r, g, b });
    HLS hls {};
    // Rounded to the nearest value: white gives (510 × 240 + 255) / 510 = 240, and pure red gives
    // 120.
    hls.lightness = ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    if (high == low) {
        hls.saturation = 0;
        hls.hue = kHueUndefined;
        return hls;
    }
    const int span = high - low;
    if (hls.lightness <= kHlsMax / 2)
        hls.saturation = (span * kHlsMax + (high + low) / 2) / (high + low);
    else
        hls.saturation = (span * kHlsMax + (2 * kRgbMax - high - low) / 2) / (2 * kRgbMax - high - low);
    const int rDelta = ((high - r) * (kHlsMax / 6) + span / 2) / span;
    const int gDelta = ((high - g) * (kHlsMax / 6) + span / 2) / span;
    const int bDelta = ((high - b) * (kHlsMax / 6) + span / 2) / span;
    // The hue starts at the sector of the strongest channel (0 red, 80 green, 160 blue) and moves
    // by the difference of the other two deltas. Pure red has equal deltas of 40 and lands on 0.
    if (r == high)
        hls.hue = bDelta - gDelta;
    else if (g == high)
        hls.hue = kHlsMax / 3 + rDelta - bDelta;
    else
        hls.hue = kHlsMax * 2 / 3 + gDelta - rDelta;
    if (hls.hue < 0)
        hls.hue += kHlsMax;
    if (hls.hue >= kHlsMax)
        hls.hue -= kHlsMax;
    return hls;
}

COLORREF ColorHLSToRGB(int hue, int lightness, int saturation)
{
    lightness = std::clamp(lightness, 0, kHlsMax);
    saturation = std::clamp(saturation, 0, kHlsMax);
    // Zero saturation means grey: lightness 120 gives level 127.
    if (saturation == 0) {
        const int level = lightness * kRgbMax / kHlsMax;
        return Rgb(level, level, level);
    }
    const int magic2 = lightness <= kHlsMax / 2 ? (lightness * (kHlsMax + saturation) + kHlsMax / 2) / kHlsMax
                                                : lightness + saturation - (lightness * saturation + kHlsMax / 2) / kHlsMax;
    // magic2 is the strongest channel level and magic1 the weakest. Hue 0, lightness 120 and
    // saturation 240 give 240 and 0, which HueToChannel at hues 80, 0 and -80 turns back into 255,
    // 0 and 0.
    const int magic1 = 2 * lightness - magic2;
    const auto channel = [&](int h) {
        return std::clamp((HueToChannel(magic1, magic2, h) * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
    };
    return Rgb(channel(hue + kHlsMax / 3), channel(hue), channel(hue - kHlsMax / 3));
}

COLORREF ScaleLightness(COLORREF colour, double factor)
{
    const HLS hls = ColorRGBToHLS(colour);
    // ColorHLSToRGB then caps the lightness at 240. A factor of 0.96 takes lightness 120 to 115.
    const int lightness = std::clamp(int(hls.lightness * factor), 0, 255);
    return ColorHLSToRGB(hls.hue, lightness, hls.saturation);
}

ThemeColours DeriveThemeColours(eTheme theme, int hueIndex)
{
    // For a grey index, the edge is always entry 40, 0xA2A2A2, darkened from lightness 152 to 79,
    // giving 0x535353. A colour index darkens its own entry.
    const COLORREF highlightEdge = Darken(HueTableEntry(hueIndex > 255 ? hueIndex : 40));
    const COLORREF highlightCentre = HueTableEntry(hueIndex);
    constexpr COLORREF white = 0xFFFFFF;
    constexpr COLORREF black = 0x000000;

    ThemeColours c {};
    c[eHighlightEdge] = highlightEdge;
    c[eHighlightCentre] = highlightCentre;
    c[eAccentText] = white;
    c[eBarEdge] = black;
    c[eBarCentre] = 0x323232;
    switch (theme) {
    case eBlackTheme:
        c[eBackgroundStart] = highlightEdge;
        c[eBackgroundEnd] = highlightCentre;
        c[eSelectionFill] = white;
        c[eSelectionText] = black;
        c[eTextColour] = white;
        c[eDimText] = 0x7F7F7F;
        c[eDigitColour] = 0xBEBEBE;
        break;
    case eWhiteTheme:
        c[eBackgroundStart] = highlightEdge;
        c[eBackgroundEnd] = highlightCentre;
        c[eSelectionFill] = 0xAD9280;
        c[eSelectionText] = white;
        c[eTextColour] = 0x4B3A40;
        c[eDimText] = 0x7F7F7F;
        c[eDigitColour] = 0x505050;
        break;
    case eDeviceTheme:
        c[eBackgroundStart] = ScaleLightness(highlightEdge, 0.96);
        c[eBackgroundEnd] = ScaleLightness(highlightCentre, 0.96);
        c[eSelectionFill] = white;
        c[eSelectionText] = black;
        c[eTextColour] = white;
        // In the device theme, dim text takes the same colour as the background's start.
        c[eDimText] = c[eBackgroundStart];
        c[eDigitColour] = white;
        break;
    }
    return c;
}
