#pragma once
// An off-screen bitmap with its own memory device context: where screens compose their
// pictures before copying them once, and how decoded images are kept for painting.
//
// Kinds: a screen-compatible bitmap (32-bit, pixels not reachable), a 24-bit DIB section
// and a 32-bit DIB section with premultiplied alpha (pixels reachable through Row()).
// DIB sections are bottom-up as on the device: Row(0) is the top row, the last in memory.
//
// For the window thread. An empty buffer (never created, or a failed load) draws nothing.

#include "platform/Gdi.h"
#include "platform/Resources.h"

// The fill argument of Create that leaves the new bitmap as the device made it (black).
constexpr COLORREF kNoFill = CLR_INVALID;
// The transparent key colour of themed images: magenta 0xFF00FF.
constexpr COLORREF kTransparentKey = RGB(255, 0, 255);

class CBitmapBuffer {
public:
    CBitmapBuffer() = default;
    ~CBitmapBuffer();
    CBitmapBuffer(const CBitmapBuffer&) = delete;
    CBitmapBuffer& operator=(const CBitmapBuffer&) = delete;

    // Each creation first destroys what the buffer held. False (and an empty buffer) for a
    // size below 1 × 1 or when the device refuses.
    bool Create(int width, int height, COLORREF fill = kNoFill);
    // Bottom-up 24-bit section (3780 pixels per metre, i.e. 96 dpi), pixels 0 (black).
    bool CreateDib24(int width, int height);
    // Bottom-up 32-bit section with the masks red 0x00FF0000, green 0x0000FF00,
    // blue 0x000000FF (11811 pixels per metre, i.e. 300 dpi), pixels 0 (transparent).
    bool CreateDib32(int width, int height);

    // Decodes resource `id` (type "PNG" unless told) of `library` (null: the program) into
    // a compatible bitmap of the picture's size; the bitmap is reused when the size is
    // unchanged. A picture with transparent pixels is blended over black. A missing or
    // damaged resource leaves the buffer empty and returns false.
    bool LoadPng(UINT id, HMODULE library, const WCHAR* type = L"PNG");
    // The same into a 32-bit section that keeps the picture's alpha.
    bool LoadPngAlpha(UINT id, HMODULE library, const WCHAR* type = L"PNG");

    // The whole buffer with its top-left at (x, y): a 32-bit section is blended
    // (source over, each pixel's own alpha), anything else copied.
    bool Blit(HDC dc, int x, int y) const;
    // The part of the buffer at (srcX, srcY) with the size of `target`, copied into it.
    bool BlitPart(HDC dc, const RECT& target, int srcX, int srcY) const;
    // The whole buffer at (x, y), leaving out pixels of colour `key` (e.g. kTransparentKey).
    bool BlitTransparent(HDC dc, int x, int y, COLORREF key) const;
    void Destroy();

    bool IsEmpty() const { return m_bitmap == nullptr; }
    int Width() const { return m_rect.right; }
    int Height() const { return m_rect.bottom; }
    const RECT& Rect() const { return m_rect; }
    // Bytes per row: width × 3 rounded up to 4 for 24 bits, width × 4 for 32 bits.
    int Stride() const;
    // 24 or 32 for sections, 32 for compatible bitmaps, 0 while empty.
    int BitsPerPixel() const { return m_bitsPerPixel; }
    bool IsDib() const { return m_bits != nullptr; }

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    // Row y (0 = top) of a section, Stride() bytes of blue, green, red (and alpha); null for
    // compatible bitmaps and outside [0, Height()). Valid until the buffer is destroyed.
    BYTE* Row(int y) const;

private:
    bool CreateSection(int width, int height, int bitsPerPixel);
    bool Adopt(HBITMAP bitmap, BYTE* bits, int width, int height, int bitsPerPixel);

    HBITMAP m_bitmap { nullptr };
    HDC m_dc { nullptr };
    HGDIOBJ m_previous { nullptr };
    RECT m_rect { 0, 0, 0, 0 };
    BYTE* m_bits { nullptr };
    int m_bitsPerPixel { 0 };
};
