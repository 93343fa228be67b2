/*
 * Tests the platform's GDI blits (BitBlt, StretchBlt, AlphaBlend, TransparentBlt and GradientFill)
 * by drawing into small TinyBitmap surfaces and reading the result back. Results are read either
 * pixel by pixel with At or as a text picture built through kLegend. Each case builds a fresh
 * source and target, paints the source, makes one blit call and compares the target. Tables of
 * rows cover clipping, 24- and 32-bit formats, rounding, stretching and refused calls.
 * SCOPED_TRACE tags each row, so a failing expectation names the case and formats that broke.
 */
#include "platform/Gdi.h"

#include "TinyBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Maps each 0xRRGGBB colour to the character Picture writes for it. White is '.', so a
// white-filled target shows every untouched pixel as a dot.
const std::vector<std::pair<DWORD, char>> kLegend = { { 0xFFFFFF, '.' }, { 0x000000, '#' }, { 0xFF0000, 'r' },
                                                      { 0x00FF00, 'g' }, { 0x0000FF, 'b' }, { 0xFF00FF, 'm' } };

// A 3×2 source: r g b / # . m
void PaintSource(TinyBitmap& source)
{
    // Indexed [y][x], so each inner list is one picture row, matching the layout in the comment
    // above.
    const DWORD pixels[2][3] = { { 0xFF0000, 0x00FF00, 0x0000FF }, { 0x000000, 0xFFFFFF, 0xFF00FF } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.Set(x, y, pixels[y][x]);
}

// Always source-over with no flags and the given constant alpha. AC_SRC_ALPHA is added only when
// per-pixel alpha is wanted.
BLENDFUNCTION Blend(BYTE constant, bool perPixel)
{
    return BLENDFUNCTION { AC_SRC_OVER, 0, constant, BYTE(perPixel ? AC_SRC_ALPHA : 0) };
}

}

TEST(Blit, BitBltClipsToBothSurfacesAcrossFormats)
{
    struct Row {
        const char* name;
        int x, y, width, height, srcX, srcY;
        const char* picture;
    };
    // Clipping traced: at (2,-1) the source's top row falls above the target and is dropped. Its
    // bottom row "#.m" lands at x 2..4, where the 'm' falls off the right edge. Reading from (1,1)
    // leaves only '.' and 'm' inside the source. A source x of -1 skips one column, so 'r' lands
    // at destination x 1.
    const Row rows[] = {
        { "whole", 1, 1, 3, 2, 0, 0, "....\n.rgb\n.#.m\n" },
        { "cut by the destination", 2, -1, 3, 2, 0, 0, "..#.\n....\n....\n" },
        { "cut by the source", 0, 0, 4, 4, 1, 1, ".m..\n....\n....\n" },
        { "source left of its surface", 0, 0, 2, 1, -1, 0, ".r..\n....\n....\n" },
    };
    // Every pairing of 24- and 32-bit surfaces runs every clipping row, so format conversion and
    // clipping are checked together.
    for (int sourceBits : { 24, 32 }) {
        for (int targetBits : { 24, 32 }) {
            for (const Row& row : rows) {
                SCOPED_TRACE(::testing::Message() << row.name << ", " << sourceBits << " to " << targetBits);
                TinyBitmap source(3, 2, sourceBits);
                PaintSource(source);
                TinyBitmap target(4, 3, targetBits);
                // Starts white so any pixel the blit does not write reads as '.' in the picture.
                target.Fill(0xFFFFFF);
                EXPECT_TRUE(BitBlt(target.Dc(), row.x, row.y, row.width, row.height, source.Dc(), row.srcX,
                                   row.srcY, SRCCOPY));
                EXPECT_EQ(target.Picture(kLegend), row.picture);
            }
        }
    }
}

TEST(Blit, BitBltCarriesAlphaOnlyBetween32BitSurfaces)
{
    TinyBitmap source(1, 1);
    // The top byte 0x80 is alpha. The copy must keep it when both surfaces keep four bytes per
    // pixel.
    source.Set(0, 0, 0x80402010);
    TinyBitmap target(1, 1);
    BitBlt(target.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(target.At(0, 0), 0x80402010u);

    TinyBitmap narrow(1, 1, 24);
    narrow.Set(0, 0, 0x402010);
    // The target is preset fully opaque so the check shows a 24-bit source writes alpha 0, rather
    // than leaving the old 0xFF.
    target.Set(0, 0, 0xFFFFFFFF);
    BitBlt(target.Dc(), 0, 0, 1, 1, narrow.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(target.At(0, 0), 0x00402010u);
}

TEST(Blit, StretchBltPicksNearestPixels)
{
    TinyBitmap source(3, 2);
    PaintSource(source);
    TinyBitmap target(6, 4);
    // Doubling 3x2 to 6x4 copies each source pixel into a 2x2 block, as the expected picture
    // shows.
    EXPECT_TRUE(StretchBlt(target.Dc(), 0, 0, 6, 4, source.Dc(), 0, 0, 3, 2, SRCCOPY));
    EXPECT_EQ(target.Picture(kLegend), "rrggbb\n"
                                       "rrggbb\n"
                                       "##..mm\n"
                                       "##..mm\n");
    TinyBitmap small(2, 1);
    // Shrinking by 3 across and 4 down samples row 0 at columns 0 and 3, which hold 'r' and 'g'.
    EXPECT_TRUE(StretchBlt(small.Dc(), 0, 0, 2, 1, target.Dc(), 0, 0, 6, 4, SRCCOPY));
    EXPECT_EQ(small.Picture(kLegend), "rg\n");
}

TEST(Blit, AlphaBlendRoundsToNearest)
{
    struct Row {
        const char* name;
        DWORD source; // 0xAARRGGBB
        DWORD target;
        BYTE constant;
        bool perPixel;
        DWORD expected;
    };
    // First row traced: alpha 0x80 leaves a white weight of (255*127+127)/255 = 127. Red becomes
    // 0+127 = 0x7F, green 0x40+127 = 0xBF, blue 0x80+127 = 0xFF and alpha 128+127 = 0xFF. In the
    // last row, alpha 0x10 with channels at 0xFF gives 255+239, which is capped at 255.
    const Row rows[] = {
        { "half-covered premultiplied over white", 0x80004080, 0xFFFFFFFF, 255, true, 0xFF7FBFFF },
        { "transparent source leaves the target", 0x00000000, 0x12345678, 255, true, 0x12345678 },
        { "opaque source replaces the target", 0xFF102030, 0x12345678, 255, true, 0xFF102030 },
        { "constant alpha scales a premultiplied source", 0xFFFFFFFF, 0x00000000, 128, true, 0x80808080 },
        { "constant alpha alone: 6560 / 255 rounds up", 0x00101010, 0x00202020, 100, false, 0x001A1A1A },
        { "128 / 255 rounds to 1", 0x00010101, 0x00000000, 128, false, 0x00010101 },
        { "127 / 255 rounds to 0", 0x00010101, 0x00000000, 127, false, 0x00000000 },
        { "bad premultiplication saturates", 0x10FFFFFF, 0xFFFFFFFF, 255, true, 0xFFFFFFFF },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TinyBitmap source(1, 1);
        source.Set(0, 0, row.source);
        TinyBitmap target(1, 1);
        target.Set(0, 0, row.target);
        EXPECT_TRUE(AlphaBlend(target.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, 1, 1, Blend(row.constant, row.perPixel)));
        EXPECT_EQ(target.At(0, 0), row.expected) << std::hex << target.At(0, 0);
    }
}

TEST(Blit, AlphaBlendIntoA24BitTargetAndItsFailures)
{
    TinyBitmap source(2, 1);
    source.Set(0, 0, 0x80004080);
    source.Set(1, 0, 0x00FFFFFF); // transparent
    TinyBitmap target(4, 1, 24);
    target.Fill(0xFFFFFF);
    // Stretching 2x1 to 4x1 gives each source pixel two target pixels. The half-covered one blends
    // over white to 0x7FBFFF twice. The transparent one leaves white.
    EXPECT_TRUE(AlphaBlend(target.Dc(), 0, 0, 4, 1, source.Dc(), 0, 0, 2, 1, Blend(255, true)));
    EXPECT_EQ(target.At(0, 0), 0x7FBFFFu);
    EXPECT_EQ(target.At(1, 0), 0x7FBFFFu);
    EXPECT_EQ(target.At(2, 0), 0xFFFFFFu);

    // The source rectangle must lie inside the source; per-pixel alpha needs 32 bits.
    EXPECT_FALSE(AlphaBlend(target.Dc(), 0, 0, 1, 1, source.Dc(), 1, 0, 2, 1, Blend(255, true)));
    // The 24-bit surface is now the source, and per-pixel alpha is refused for it.
    EXPECT_FALSE(AlphaBlend(source.Dc(), 0, 0, 1, 1, target.Dc(), 0, 0, 1, 1, Blend(255, true)));
    // Constant alpha alone is accepted from the same 24-bit source.
    EXPECT_TRUE(AlphaBlend(source.Dc(), 0, 0, 1, 1, target.Dc(), 0, 0, 1, 1, Blend(255, false)));
    // A destination clipped away entirely is not an error.
    EXPECT_TRUE(AlphaBlend(target.Dc(), 10, 0, 1, 1, source.Dc(), 0, 0, 1, 1, Blend(255, true)));
}

TEST(Blit, TransparentBltSkipsTheKeyColour)
{
    for (int bits : { 24, 32 }) {
        SCOPED_TRACE(bits);
        TinyBitmap source(3, 2, bits);
        PaintSource(source);
        TinyBitmap target(3, 2);
        target.Fill(0x00FF00);
        // The key is magenta, the 'm' at (2,1). That pixel is skipped and keeps the target's green
        // 'g'.
        EXPECT_TRUE(TransparentBlt(target.Dc(), 0, 0, 3, 2, source.Dc(), 0, 0, 3, 2, RGB(255, 0, 255)));
        EXPECT_EQ(target.Picture(kLegend), "rgb\n"
                                           "#.g\n");
        // Stretched, and cut by the destination's edge.
        TinyBitmap wide(5, 2);
        wide.Fill(0x00FF00);
        // A width of 6 stretches each source column to two, starting at x -1. The visible columns
        // are r g g b b on top and # . . m m below, with the magenta pair skipped to green.
        EXPECT_TRUE(TransparentBlt(wide.Dc(), -1, 0, 6, 2, source.Dc(), 0, 0, 3, 2, RGB(255, 0, 255)));
        EXPECT_EQ(wide.Picture(kLegend), "rggbb\n"
                                         "#..gg\n");
    }
    TinyBitmap target(3, 2);
    // Alpha is no part of the key.
    TinyBitmap keyed(1, 1);
    // The colour is magenta but alpha is 0x7F. The pixel is still skipped, so the blue target
    // stays blue.
    keyed.Set(0, 0, 0x7FFF00FF);
    target.Fill(0x0000FF);
    TransparentBlt(target.Dc(), 0, 0, 1, 1, keyed.Dc(), 0, 0, 1, 1, RGB(255, 0, 255));
    EXPECT_EQ(target.At(0, 0), 0x0000FFu);
}

TEST(Blit, GradientFillRunsFromTheFirstColour)
{
    struct Row {
        const char* name;
        ULONG mode;
        // Each TRIVERTEX lists x, y, then red, green, blue and alpha as 16-bit values, so 0xFF00
        // is 255 in the high byte.
        TRIVERTEX a, b;
        int width, height;
        std::vector<DWORD> pixels;
    };
    const Row rows[] = {
        { "horizontal", GRADIENT_FILL_RECT_H, { 0, 0, 0, 0, 0, 0 }, { 4, 1, 0xFF00, 0, 0, 0 }, 4, 1,
          { 0x000000, 0x3F0000, 0x7F0000, 0xBF0000 } },
        { "horizontal, vertices swapped", GRADIENT_FILL_RECT_H, { 4, 1, 0xFF00, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 }, 4, 1,
          { 0x000000, 0x3F0000, 0x7F0000, 0xBF0000 } },
        { "vertical, falling blue", GRADIENT_FILL_RECT_V, { 0, 0, 0, 0, 0xFF00, 0 }, { 1, 2, 0, 0, 0, 0 }, 1, 2,
          { 0x0000FF, 0x00007F } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TinyBitmap target(row.width, row.height, 24);
        const TRIVERTEX vertices[2] = { row.a, row.b };
        const GRADIENT_RECT mesh { 0, 1 };
        EXPECT_TRUE(GradientFill(target.Dc(), vertices, 2, &mesh, 1, row.mode));
        for (std::size_t i = 0; i < row.pixels.size(); ++i) {
            const int x = row.mode == GRADIENT_FILL_RECT_H ? int(i) : 0;
            const int y = row.mode == GRADIENT_FILL_RECT_H ? 0 : int(i);
            EXPECT_EQ(target.At(x, y), row.pixels[i]) << "pixel " << i;
        }
    }
}

TEST(Blit, AlphaBlendOfWideRowsFollowsTheFormula)
{
    // Every alpha value over a varied background, wide enough for the four-pixel path;
    // the expected pixels come straight from the rounding rule.
    auto div255 = [](unsigned v) { return (v + 127) / 255; };
    for (BYTE constant : { BYTE(255), BYTE(200), BYTE(1) }) {
        for (bool perPixel : { true, false }) {
            SCOPED_TRACE(::testing::Message() << "constant " << int(constant) << (perPixel ? " per pixel" : ""));
            // 257 pixels make x % 256 cover every alpha from 0 to 255 once, with alpha 0 again at
            // the end.
            TinyBitmap source(257, 1), target(257, 1);
            std::vector<DWORD> expected;
            for (int x = 0; x < 257; ++x) {
                const unsigned a = unsigned(x % 256);
                // Bytes run blue, green, red, alpha from low to high. Each colour stays at or
                // below alpha, so the source is validly premultiplied.
                const unsigned s[4] = { a * 3 / 4, a / 2, a, a }; // premultiplied: no channel above alpha
                // The destination varies independently with x, including alpha as 255 - a and a
                // 0/100/200 cycle in the top byte.
                const unsigned d[4] = { unsigned(x * 7 % 256), unsigned(x * 13 % 256), 255u - a, unsigned(x % 3) * 100 };
                source.Set(x, 0, s[0] | (s[1] << 8) | (s[2] << 16) | (s[3] << 24));
                target.Set(x, 0, d[0] | (d[1] << 8) | (d[2] << 16) | (d[3] << 24));
                DWORD pixel = 0;
                for (int c = 0; c < 4; ++c) {
                    unsigned v;
                    if (perPixel) {
                        // Per-pixel mode scales both the channel and its alpha by the constant
                        // first. The destination is weighted by 255 minus that scaled alpha, and
                        // the sum is capped at 255.
                        const unsigned scaled = div255(s[c] * constant), alpha = div255(s[3] * constant);
                        v = std::min(255u, scaled + div255(d[c] * (255 - alpha)));
                    } else {
                        // Constant-only mode is one rounded weighted mix of source and
                        // destination, with no cap needed.
                        v = div255(s[c] * constant + d[c] * (255u - constant));
                    }
                    pixel |= DWORD(v) << (8 * c);
                }
                expected.push_back(pixel);
            }
            ASSERT_TRUE(AlphaBlend(target.Dc(), 0, 0, 257, 1, source.Dc(), 0, 0, 257, 1,
                                   BLENDFUNCTION { AC_SRC_OVER, 0, constant, BYTE(perPixel ? AC_SRC_ALPHA : 0) }));
            for (int x = 0; x < 257; ++x)
                ASSERT_EQ(target.At(x, 0), expected[std::size_t(x)]) << "x " << x << std::hex << " got " << target.At(x, 0);
        }
    }
}
