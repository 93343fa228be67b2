#pragma once
// Drawing on the device: device contexts, bitmaps and DIB sections, pens and brushes,
// rectangles and lines, and the bit-block copies (plain, stretched, alpha-blended,
// colour-keyed, gradient).
//
// Colours are 0x00BBGGRR. Pixels in memory are blue, green, red (and alpha for 32-bit
// surfaces). Every drawing call is clipped to the destination's surface and clip rectangle.
// Drawing belongs to the window thread: a device context and the objects selected into it
// are used by one thread at a time.
//
// Drawing calls write 0 into the alpha byte of the 32-bit pixels they touch, as the phone's
// GDI does; only BitBlt between 32-bit surfaces and AlphaBlend carry alpha through.

#include "platform/Types.h"

using LONG = std::int32_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using COLORREF = DWORD;
using COLOR16 = std::uint16_t;

struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HFONT__;
using HFONT = HFONT__*;
// Any of the above; SelectObject and DeleteObject take it.
using HGDIOBJ = void*;

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

// Left and top inside, right and bottom outside: (0, 0, 2, 1) covers two pixels.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }

// ---- Rectangles -----------------------------------------------------------------------

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL IsRectEmpty(const RECT* rect);
// False (and an empty result) when the two do not overlap.
BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL PtInRect(const RECT* rect, POINT point);

// ---- Device contexts and bitmaps ------------------------------------------------------

// A memory device context compatible with `dc` (or the screen when null). It starts with a
// 1×1 bitmap selected, the white brush, the black pen and the system font.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// A bitmap in the screen's format (32-bit), cleared to black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: bottom-up rows; negative: top-down
    WORD biPlanes;
    WORD biBitCount; // 24 or 32
    DWORD biCompression; // BI_RGB, or BI_BITFIELDS with the masks below for 32 bits
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// With BI_BITFIELDS the three masks (red, green, blue) follow the header in bmiColors,
// read as DWORDs; only red 0x00FF0000, green 0x0000FF00, blue 0x000000FF is accepted.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[3];
};

// A 24- or 32-bit bitmap whose pixels the caller reaches through *bits, cleared to 0.
// Rows are padded to 4 bytes; with a positive height the first row in memory is the
// bottom one. `section` must be null. The pixels live until DeleteObject.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes; // the row stride
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits; // the pixels of a DIB section, null for compatible bitmaps
};

// Fills a BITMAP for a bitmap handle; returns the bytes written, 0 for other objects.
int GetObjectW(HGDIOBJ object, int size, void* buffer);

// Selects a bitmap, pen, brush or font; returns the one it replaces (null on failure).
// A bitmap can be selected into one device context at a time.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails for an object still selected into a device context. Stock objects are kept.
BOOL DeleteObject(HGDIOBJ object);

// ---- Pens and brushes -----------------------------------------------------------------

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);

constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
HGDIOBJ GetStockObject(int which);

// ---- Drawing --------------------------------------------------------------------------

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Outline with the current pen and inside with the current brush. A pen wider than one
// pixel grows inwards from the edge. A null pen leaves the right and bottom edge
// unfilled, as the phone's GDI does.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// Draws from the current position up to, but not including, (x, y).
BOOL LineTo(HDC dc, int x, int y);
// Returns the colour set, or (COLORREF)-1 outside the surface.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// ---- Bit-block copies -----------------------------------------------------------------

constexpr DWORD SRCCOPY = 0x00CC0020;

// Only SRCCOPY. The source rectangle is cut to the source surface.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// Nearest-pixel scaling; widths and heights must be positive.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
    BYTE BlendOp; // AC_SRC_OVER
    BYTE BlendFlags; // 0
    BYTE SourceConstantAlpha; // [0, 255], applied to the whole source
    BYTE AlphaFormat; // AC_SRC_ALPHA: the source is 32-bit with premultiplied alpha
};

// Source-over: dst = src' + dst × (255 − src'alpha) / 255, where src' is the source scaled by
// the constant alpha (and, without AC_SRC_ALPHA, src'alpha is the constant alpha itself).
// Every division rounds to nearest: (v + 127) / 255. Fails when the source rectangle leaves
// the source surface, or AC_SRC_ALPHA is asked of a 24-bit source.
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);

// Copies every source pixel whose colour differs from `key` (red, green and blue compared).
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                    int srcWidth, int srcHeight, UINT key);

// Colours in 16 bits per channel: 0xFF00 is full intensity.
struct TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};

struct GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};

constexpr ULONG GRADIENT_FILL_RECT_H = 0;
constexpr ULONG GRADIENT_FILL_RECT_V = 1;

// Fills each rectangle with colours running from its first vertex (at its left or top)
// to its second. Column i of w gets colour c0 + (c1 − c0) × i / w (16-bit, truncated),
// whose high byte is written.
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode);
