#pragma once
// Fonts and text on the device: fonts by face name (resolved by the host's font
// configuration), anti-aliased wide text, measuring, and DrawText's layout.
//
// Like all drawing, for the window thread. The record of drawn texts may be read from any
// thread.

#include "platform/Gdi.h"

#include <string>
#include <vector>

constexpr int LF_FACESIZE = 32;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;

struct LOGFONTW {
    // Negative: the character (em) height in pixels; positive: the cell height
    // (ascent + descent); 0: the device's default size.
    LONG lfHeight;
    LONG lfWidth; // ignored
    LONG lfEscapement; // ignored
    LONG lfOrientation; // ignored
    LONG lfWeight; // 600 and above draw bold
    BYTE lfItalic; // ignored
    BYTE lfUnderline;
    BYTE lfStrikeOut; // ignored
    BYTE lfCharSet; // ignored: every face is used in full
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality; // ignored: text is always anti-aliased in grey
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE]; // empty: the device's system font
};

// Null when no face can be loaded at all.
HFONT CreateFontIndirectW(const LOGFONTW* font);

struct TEXTMETRICW {
    LONG tmHeight; // ascent + descent: the height of a line
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
};

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Each returns the previous value.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);

// The width of `count` characters and the line height of the selected font.
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size);

constexpr UINT ETO_OPAQUE = 0x2;
constexpr UINT ETO_CLIPPED = 0x4;

// Draws one line with its cell's top-left at (x, y). ETO_OPAQUE fills `rect` with the
// background colour first, ETO_CLIPPED keeps the text inside it; in OPAQUE background mode
// the text's own cell is filled too. `dx` (per-character advances) must be null.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* dx);

constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4; // with DT_SINGLELINE only
constexpr UINT DT_BOTTOM = 0x8; // with DT_SINGLELINE only
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Lays out and draws text in `rect`; `count` −1 means up to the terminator.
// Lines break at "\r\n", "\n" and "\r" (unless DT_SINGLELINE) and, with DT_WORDBREAK,
// after spaces where the next word would pass the right edge; a word wider than the
// rectangle is not split but stands on its own line (and is clipped). DT_END_ELLIPSIS cuts a line too wide and ends it
// with "...". Without DT_NOPREFIX, "&x" underlines x and "&&" draws "&". DT_CALCRECT draws
// nothing and sets the rectangle's right and bottom to the text's extent.
// Returns the height of the text; with DT_VCENTER or DT_BOTTOM, the offset from the top of
// `rect` to the bottom of the text. 0 on failure.
int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format);

namespace Device {

// The face name of the device's system font; fonts with an empty name use it.
// Default "DejaVu Sans", which covers Latin and Cyrillic.
std::wstring SystemFontFace();
void SetSystemFontFace(const std::wstring& face);

// One line of text as drawn: the text after layout (wrapped, cut, prefixes removed), the
// cell it occupies in the pixels of the surface drawn on, its colour and its font.
struct DrawnText {
    std::wstring text;
    RECT rect;
    COLORREF colour;
    std::wstring face; // as asked for: LOGFONTW's face name
    LONG height; // LOGFONTW's lfHeight
    LONG weight;
    bool underline;
};

// While on, every line drawn by ExtTextOutW and DrawTextW is appended to the record.
void RecordTexts(bool on);
std::vector<DrawnText> RecordedTexts();
void ClearRecordedTexts();

}
