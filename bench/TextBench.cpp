// DrawText of one 40-character line with a warm glyph cache. Goal: under 20 µs.
#include "platform/Text.h"

#include <benchmark/benchmark.h>

#include <cwchar>

namespace {

// Times one DrawTextW of a fixed line into a 480 × 40 32-bit DIB; range(0) nonzero selects bold.
void BM_DrawTextLine(benchmark::State& state)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 480;
    // The negative height makes the DIB top-down.
    info.bmiHeader.biHeight = -40;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    LOGFONTW lf {};
    lf.lfHeight = -21; // 8 points at 192 dpi: the list rows' font
    lf.lfWeight = state.range(0) ? FW_BOLD : FW_NORMAL;
    std::wcscpy(lf.lfFaceName, L"DejaVu Sans");
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const wchar_t* line = L"Москва 21:05 Воскресенье, Dec 13 2026 ok"; // 40 characters
    RECT rect { 0, 0, 480, 40 };
    DrawTextW(dc, line, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX); // warm the cache
    for (auto _ : state) {
        // A fresh copy per call, so every call starts from the same rectangle whatever DrawTextW
        // does to the one it is given.
        RECT r = rect;
        benchmark::DoNotOptimize(DrawTextW(dc, line, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX));
    }
    // The original objects are selected back before the font and the bitmap are deleted.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
}
// Arg 0 draws in the normal weight, Arg 1 in bold.
BENCHMARK(BM_DrawTextLine)->Arg(0)->Arg(1);

}
