#pragma once
// The theme's drawn pieces: glossy bars, backgrounds, separators and recoloured images.

#include "ThemeColours.h"

#include "CBitmapBuffer.h"

// A w × h bar: the lower half runs edge -> centre -> edge across; each upper row repeats
// the colours of the lower half lightened by a gloss that fades from the top:
// channel × 200/255 + a × 55/255, a = 255 at row 0 falling by 127 / (h/2) per row.
bool MakeGlossyBar(CBitmapBuffer& bar, int width, int height, COLORREF edge, COLORREF centre);

// Vertical and horizontal gradients between two colours over a rectangle.
void VerticalGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom);
void HorizontalGradient(HDC dc, const RECT& rect, COLORREF left, COLORREF right);

// One pass over the image: a pixel of colour `first.from` becomes `first.to`, else one of
// `second.from` becomes `second.to` (so black -> white, white -> magenta swaps, never chains).
struct ColourSwap {
    COLORREF from;
    COLORREF to;
};
void ReplaceColours(CBitmapBuffer& image, ColourSwap first, ColourSwap second = { CLR_INVALID, CLR_INVALID });
