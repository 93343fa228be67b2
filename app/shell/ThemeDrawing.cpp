/*
 * Draws the theme's pieces with GDI. Gradients go through GradientFill. The glossy bar draws its
 * lower half first, then reads those pixels back to paint the lightened upper rows.
 */
#include "ThemeDrawing.h"

namespace {

TRIVERTEX Vertex(LONG x, LONG y, COLORREF c)
{
    // TRIVERTEX channels are 16-bit, so each 8-bit channel becomes the high byte: 0xFF gives
    // 0xFF00.
    return TRIVERTEX { x, y, COLOR16(GetRValue(c) << 8), COLOR16(GetGValue(c) << 8), COLOR16(GetBValue(c) << 8), 0 };
}

void Gradient(HDC dc, const RECT& rect, COLORREF from, COLORREF to, ULONG mode)
{
    if (IsRectEmpty(&rect))
        return;
    TRIVERTEX v[2] = { Vertex(rect.left, rect.top, from), Vertex(rect.right, rect.bottom, to) };
    GRADIENT_RECT r { 0, 1 };
    GradientFill(dc, v, 2, &r, 1, mode);
}

// Edge -> centre -> edge across one row.
void MirroredRow(HDC dc, int width, int y, COLORREF edge, COLORREF centre)
{
    // Both halves meet at x = width / 2, where the centre colour falls; width 5 gives spans 0..2
    // and 2..5.
    HorizontalGradient(dc, RECT { 0, y, width / 2, y + 1 }, edge, centre);
    HorizontalGradient(dc, RECT { width / 2, y, width, y + 1 }, centre, edge);
}

COLORREF Gloss(COLORREF c, int a)
{
    // The result never overflows a byte: 255 × 200/255 + 255 × 55/255 = 255.
    const auto blend = [a](int channel) { return BYTE(channel * 200 / 255 + a * 55 / 255); };
    return RGB(blend(GetRValue(c)), blend(GetGValue(c)), blend(GetBValue(c)));
}

}

void VerticalGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom)
{
    Gradient(dc, rect, top, bottom, GRADIENT_FILL_RECT_V);
}

void HorizontalGradient(HDC dc, const RECT& rect, COLORREF left, COLORREF right)
{
    Gradient(dc, rect, left, right, GRADIENT_FILL_RECT_H);
}

bool MakeGlossyBar(CBitmapBuffer& bar, int width, int height, COLORREF edge, COLORREF centre)
{
    if (!bar.Create(width, height))
        return false;
    HDC dc = bar.Dc();
    const int half = height / 2;
    for (int y = half; y < height; ++y)
        MirroredRow(dc, width, y, edge, centre);
    // Height 20 gives half 10 and a fade of 12, so a runs 255, 243, … 147 and never drops below
    // 128.
    const int fade = half > 0 ? 127 / half : 0;
    for (int i = 0, a = 255; i < half; ++i, a -= fade) {
        // Upper row i copies the colours of lower row half + i, which is why the lower half has to
        // be drawn first.
        const COLORREF left = GetPixel(dc, 0, half + i);
        const COLORREF middle = GetPixel(dc, width / 2 - 1, half + i);
        MirroredRow(dc, width, i, Gloss(left, a), Gloss(middle, a));
    }
    return true;
}

void ReplaceColours(CBitmapBuffer& image, ColourSwap first, ColourSwap second)
{
    HDC dc = image.Dc();
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            if (pixel == first.from)
                SetPixel(dc, x, y, first.to);
            else if (pixel == second.from)
                SetPixel(dc, x, y, second.to);
        }
    }
}
