#pragma once
// The theme's colours: the device's hue index, its colour table, lightness in the HLS
// model (hue 0..239, lightness and saturation 0..240), and the twelve colours of each theme.
// Colours are 0x00BBGGRR.

#include "platform/Types.h"

#include <array>

using COLORREF = DWORD;

// The colour roles, in the order the settings keep them.
enum eThemeColour {
    eBackgroundStart, eBackgroundEnd, eSelectionFill, eSelectionText, eTextColour, eAccentText,
    eDimText, eBarEdge, eBarCentre, eHighlightEdge, eHighlightCentre, eDigitColour, eThemeColourCount
};

enum eTheme { eBlackTheme = 0, eWhiteTheme = 1, eDeviceTheme = 2 };

using ThemeColours = std::array<COLORREF, eThemeColourCount>;

// The device's "baseHue" as an index of the hue table, [0, 495]:
//   0x200 -> 467, 0x10005 -> 5, 0x12345 -> 0x145.
int HueIndex(DWORD baseHue);

// The hue table, [0, 495]: 0..255 a curve of greys, 256..495 the 240 hues of the colour
// circle from red (0x0C0CB5) through yellow, green, cyan, blue and magenta back towards red.
COLORREF HueTableEntry(int index);

struct HLS {
    int hue;        // [0, 239]
    int lightness;  // [0, 240]
    int saturation; // [0, 240]
};
HLS ColorRGBToHLS(COLORREF colour);
COLORREF ColorHLSToRGB(int hue, int lightness, int saturation);

// The colour with its lightness multiplied by `factor` (truncated, at most 240).
COLORREF ScaleLightness(COLORREF colour, double factor);

// The twelve colours of a theme for the device's hue index.
ThemeColours DeriveThemeColours(eTheme theme, int hueIndex);
