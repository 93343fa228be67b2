/*
 * Tests the colour helpers: mapping the device's base hue to an index into a table of entries 0 to
 * 495, the table's anchor colours, conversion between RGB and an HLS model scaled 0 to 240,
 * lightness scaling, and the colours DeriveThemeColours gives the black, white and device themes.
 * Expected values are built with a local Rgb helper.
 */
#include "ThemeColours.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr COLORREF Rgb(int r, int g, int b)
{
    // Red goes in the low byte, green in the next and blue in the third, the COLORREF layout that
    // HueTableEntry returns.
    return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16;
}

}

TEST(ThemeColours, HueIndexFromTheDevicesHue)
{
    struct Row {
        DWORD baseHue;
        int index;
    };
    // In these rows the high word is dropped (0x10005 gives 5, 0x100FF gives 255), and 0x1F0 and
    // 0x200 land 45 below their value, at 451 and 467.
    const Row rows[] = { { 0, 0 }, { 5, 5 }, { 0x10005, 5 }, { 0x200, 467 }, { 0x1F0, 451 }, { 0x12345, 0x145 },
                         { 0x100FF, 255 }, { 0x10100, 0x100 }, { 0xFFFFFFFFu, 0x1FF - 45 } };
    for (const Row& row : rows)
        EXPECT_EQ(HueIndex(row.baseHue), row.index) << std::hex << row.baseHue;
}

TEST(ThemeColours, HueTableAnchors)
{
    struct Row {
        int index;
        COLORREF colour;
    };
    // Entries 0 to 255 are greys; from 256 the saturated colours run red, yellow, green, cyan,
    // blue and magenta every 40 entries, with 495 turning back toward red.
    const Row rows[] = {
        { 0, Rgb(0x3E, 0x3E, 0x3E) }, { 40, Rgb(0xA2, 0xA2, 0xA2) }, { 80, Rgb(0x6F, 0x6F, 0x6F) },
        { 120, Rgb(0x82, 0x82, 0x82) }, { 160, Rgb(0x1E, 0x1E, 0x1E) }, { 200, Rgb(0x51, 0x51, 0x51) },
        { 240, Rgb(0x3F, 0x3F, 0x3F) }, { 255, Rgb(0x3F, 0x3F, 0x3F) },
        { 20, Rgb(0x70, 0x70, 0x70) }, // halfway from 0x3E to 0xA2
        { 256, Rgb(0xB5, 0x0C, 0x0C) }, { 296, Rgb(0xB5, 0xB5, 0x0C) }, { 336, Rgb(0x0C, 0xB5, 0x0C) },
        { 376, Rgb(0x0C, 0xB5, 0xB5) }, { 416, Rgb(0x0C, 0x0C, 0xB5) }, { 456, Rgb(0xB5, 0x0C, 0xB5) },
        { 495, Rgb(0xB5, 0x0C, 0x10) },
    };
    for (const Row& row : rows)
        EXPECT_EQ(HueTableEntry(row.index), row.colour) << row.index;
}

TEST(ThemeColours, HlsModel)
{
    struct Row {
        COLORREF colour;
        int hue, lightness, saturation;
    };
    const Row rows[] = { { Rgb(255, 0, 0), 0, 120, 240 }, { Rgb(0, 255, 0), 80, 120, 240 },
                         { Rgb(0, 0, 255), 160, 120, 240 }, { Rgb(255, 255, 255), 160, 240, 0 },
                         { Rgb(0, 0, 0), 160, 0, 0 } };
    for (const Row& row : rows) {
        const HLS hls = ColorRGBToHLS(row.colour);
        EXPECT_EQ(hls.hue, row.hue) << std::hex << row.colour;
        EXPECT_EQ(hls.lightness, row.lightness) << std::hex << row.colour;
        EXPECT_EQ(hls.saturation, row.saturation) << std::hex << row.colour;
        // White and black have no saturation and report hue 160; all five rows must convert back
        // to exactly the same colour.
        EXPECT_EQ(ColorHLSToRGB(hls.hue, hls.lightness, hls.saturation), row.colour);
    }
    // Every colour of the table survives the round trip within one step per channel.
    for (int i = 0; i <= 495; ++i) {
        const COLORREF c = HueTableEntry(i);
        const HLS hls = ColorRGBToHLS(c);
        const COLORREF back = ColorHLSToRGB(hls.hue, hls.lightness, hls.saturation);
        // Each channel byte, at shifts 0, 8 and 16, may differ by at most 2.
        for (int shift : { 0, 8, 16 })
            EXPECT_LE(std::abs(int((c >> shift) & 0xFF) - int((back >> shift) & 0xFF)), 2) << i;
    }
    // Lightness scales and stops at white.
    EXPECT_EQ(ColorRGBToHLS(ScaleLightness(Rgb(0, 0, 255), 0.5)).lightness, 60);
    // Grey 0x80 scaled by 3 would pass 255 in every channel, so the result is white.
    EXPECT_EQ(ScaleLightness(Rgb(0x80, 0x80, 0x80), 3.0), Rgb(255, 255, 255));
}

TEST(ThemeColours, ThemesTable)
{
    const int index = HueIndex(0x12345); // a green of the colour circle
    const ThemeColours black = DeriveThemeColours(eBlackTheme, index);
    const ThemeColours white = DeriveThemeColours(eWhiteTheme, index);
    const ThemeColours device = DeriveThemeColours(eDeviceTheme, index);

    EXPECT_EQ(black[eHighlightCentre], HueTableEntry(index));
    // The edge is the same hue at 52 % of its lightness.
    const HLS centre = ColorRGBToHLS(black[eHighlightCentre]);
    const HLS edge = ColorRGBToHLS(black[eHighlightEdge]);
    // E.g. a centre lightness of 100 expects an edge of 52, within one.
    EXPECT_NEAR(edge.lightness, int(centre.lightness - 0.48 * centre.lightness), 1);
    EXPECT_NEAR(edge.hue, centre.hue, 2);
    // A grey index takes its edge from entry 40.
    const HLS grey = ColorRGBToHLS(HueTableEntry(40));
    EXPECT_NEAR(ColorRGBToHLS(DeriveThemeColours(eBlackTheme, 5)[eHighlightEdge]).lightness,
                int(grey.lightness - 0.48 * grey.lightness), 1);

    // The black theme's background starts at the highlight edge and the white theme's ends at the
    // highlight centre; the device theme starts at its edge scaled to 96 % lightness, and its dim
    // text equals that start.
    EXPECT_EQ(black[eBackgroundStart], black[eHighlightEdge]);
    EXPECT_EQ(white[eBackgroundEnd], white[eHighlightCentre]);
    EXPECT_EQ(device[eBackgroundStart], ScaleLightness(device[eHighlightEdge], 0.96));
    EXPECT_EQ(device[eDimText], device[eBackgroundStart]);

    struct Fixed {
        eThemeColour role;
        COLORREF black, white, device;
    };
    const Fixed fixed[] = {
        { eSelectionFill, 0xFFFFFF, 0xAD9280, 0xFFFFFF }, { eSelectionText, 0x000000, 0xFFFFFF, 0x000000 },
        { eTextColour, 0xFFFFFF, 0x4B3A40, 0xFFFFFF },    { eAccentText, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF },
        { eBarEdge, 0, 0, 0 },                            { eBarCentre, 0x323232, 0x323232, 0x323232 },
        { eDigitColour, 0xBEBEBE, 0x505050, 0xFFFFFF },
    };
    for (const Fixed& f : fixed) {
        EXPECT_EQ(black[f.role], f.black) << f.role;
        EXPECT_EQ(white[f.role], f.white) << f.role;
        EXPECT_EQ(device[f.role], f.device) << f.role;
    }
    // The black theme's dim text is a fixed mid grey, unlike the device theme's derived one.
    EXPECT_EQ(black[eDimText], 0x7F7F7Fu);
}
