#pragma once
// Word-wrapped text that never shows a cut line: as many whole lines as fit the rectangle,
// the last of them ending with "…" when the text goes on. Lines are drawn with the font,
// colour and mode selected in `dc`.
//
//   "Sydney, New South Wales" in two lines' room and one word too many:
//     "Sydney, New"
//     "South Wal…"

#include "platform/Windows.h"

#include <string>
#include <vector>

// The lines the text takes in `width` pixels, at most `maxLines` (≥ 1).
std::vector<std::wstring> FitLines(HDC dc, const std::wstring& text, int width, int maxLines);

// Draws the fitted lines in `rect`, aligned by `align` (DT_LEFT, DT_CENTER or DT_RIGHT) and,
// with `centre`, centred vertically as a block. Returns the block's height.
int DrawFittedText(HDC dc, const std::wstring& text, const RECT& rect, UINT align, bool centre);
