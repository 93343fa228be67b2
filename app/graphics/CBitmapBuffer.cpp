/*
 * Wraps one GDI bitmap together with a memory DC that has it selected. Every creation path first
 * destroys the old pair, then builds a bitmap and hands it to Adopt, which makes the DC, selects
 * the bitmap and records size, pixel pointer and depth. Destroy undoes this in reverse and resets
 * every field, and IsEmpty tests only for a null bitmap. Sections expose their bottom-up pixel
 * memory through Row and Stride, while compatible bitmaps expose only their DC. The PNG loaders
 * decode through CImage and either draw into a compatible bitmap or copy rows into a 32-bit
 * section.
 */
#include "CBitmapBuffer.h"

#include "CImage.h"

#include <cstring>

CBitmapBuffer::~CBitmapBuffer()
{
    Destroy();
}

void CBitmapBuffer::Destroy()
{
    if (m_dc) {
        // The original object is selected back before the DC is deleted, so the bitmap is selected
        // nowhere when DeleteObject frees it.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_dc = nullptr;
    m_previous = nullptr;
    m_rect = RECT { 0, 0, 0, 0 };
    m_bits = nullptr;
    m_bitsPerPixel = 0;
}

bool CBitmapBuffer::Adopt(HBITMAP bitmap, BYTE* bits, int width, int height, int bitsPerPixel)
{
    if (!bitmap)
        return false;
    // Adopt owns the bitmap from the moment it is called; if the screen-compatible DC cannot be
    // made, the bitmap is deleted here.
    m_dc = CreateCompatibleDC(nullptr);
    if (!m_dc) {
        DeleteObject(bitmap);
        return false;
    }
    m_bitmap = bitmap;
    m_previous = SelectObject(m_dc, bitmap);
    m_rect = RECT { 0, 0, width, height };
    m_bits = bits;
    m_bitsPerPixel = bitsPerPixel;
    return true;
}

bool CBitmapBuffer::Create(int width, int height, COLORREF fill)
{
    Destroy();
    if (width < 1 || height < 1)
        return false;
    // Compatible with the screen (null DC). Its pixels are not reachable, so m_bits stays null and
    // IsDib reports false.
    if (!Adopt(CreateCompatibleBitmap(nullptr, width, height), nullptr, width, height, 32))
        return false;
    if (fill != kNoFill) {
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(m_dc, &m_rect, brush);
        DeleteObject(brush);
    }
    return true;
}

bool CBitmapBuffer::CreateSection(int width, int height, int bitsPerPixel)
{
    Destroy();
    if (width < 1 || height < 1)
        return false;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bitsPerPixel);
    if (bitsPerPixel == 32) {
        info.bmiHeader.biCompression = BI_BITFIELDS;
        info.bmiHeader.biXPelsPerMeter = info.bmiHeader.biYPelsPerMeter = 11811;
        // Masks red, green, blue as DWORDs after the header; alpha is the remaining byte.
        const DWORD masks[3] = { 0x00FF0000u, 0x0000FF00u, 0x000000FFu };
        std::memcpy(info.bmiColors, masks, sizeof masks);
    } else {
        info.bmiHeader.biCompression = BI_RGB;
        info.bmiHeader.biXPelsPerMeter = info.bmiHeader.biYPelsPerMeter = 3780;
    }
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return false;
    if (!Adopt(bitmap, static_cast<BYTE*>(bits), width, height, bitsPerPixel))
        return false;
    // Zeroed bytes are black at 24 bits and fully transparent at 32 bits. A 5 × 3 section at 24
    // bits clears 16 × 3 = 48 bytes.
    std::memset(m_bits, 0, std::size_t(Stride()) * std::size_t(height));
    return true;
}

bool CBitmapBuffer::CreateDib24(int width, int height)
{
    return CreateSection(width, height, 24);
}

bool CBitmapBuffer::CreateDib32(int width, int height)
{
    return CreateSection(width, height, 32);
}

bool CBitmapBuffer::LoadPng(UINT id, HMODULE library, const WCHAR* type)
{
    CImage image;
    if (!image.LoadResource(library, id, type)) {
        Destroy();
        return false;
    }
    // Kept only when it is a compatible bitmap of the picture's size. An empty buffer reports
    // width 0 and is recreated, and a section is replaced by a compatible bitmap.
    if (IsDib() || Width() != image.Width() || Height() != image.Height()) {
        if (!Create(image.Width(), image.Height()))
            return false;
    }
    // A reused bitmap still holds the last picture: start from black as a new one does.
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FillRect(m_dc, &m_rect, black);
    return image.Draw(m_dc, 0, 0);
}

bool CBitmapBuffer::LoadPngAlpha(UINT id, HMODULE library, const WCHAR* type)
{
    CImage image;
    if (!image.LoadResource(library, id, type)) {
        Destroy();
        return false;
    }
    // CreateDib32 clears to transparent; if it fails, the buffer is left empty.
    if (!CreateDib32(image.Width(), image.Height()))
        return false;
    // Both hold premultiplied blue, green, red, alpha: copying the rows is drawing the
    // picture over the cleared (transparent) section, alpha included.
    const Device::Image* picture = image.Picture();
    // A 32-bit section's stride is also width × 4, so each decoded row fills exactly one section
    // row.
    const std::size_t rowBytes = std::size_t(image.Width()) * 4;
    for (int y = 0; y < Height(); ++y)
        std::memcpy(Row(y), picture->Pixels() + std::size_t(y) * rowBytes, rowBytes);
    return true;
}

int CBitmapBuffer::Stride() const
{
    // DIB rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
    if (m_bitsPerPixel == 24)
        return (Width() * 3 + 3) & ~3;
    return Width() * 4;
}

BYTE* CBitmapBuffer::Row(int y) const
{
    // Compatible bitmaps have no bits and get null. With height 4, Row(0) starts at 3 × Stride()
    // and Row(3) at the start of the memory.
    if (!m_bits || y < 0 || y >= Height())
        return nullptr;
    // Bottom-up: the top row is the last one in memory.
    return m_bits + std::size_t(Height() - 1 - y) * std::size_t(Stride());
}

bool CBitmapBuffer::Blit(HDC dc, int x, int y) const
{
    if (IsEmpty())
        return false;
    // Only a 32-bit section is blended per pixel; a compatible bitmap also reports 32 bits but has
    // no bits, so it is copied.
    if (m_bits && m_bitsPerPixel == 32)
        return AlphaBlend(dc, x, y, Width(), Height(), m_dc, 0, 0, Width(), Height(),
                          BLENDFUNCTION { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA }) != FALSE;
    return BitBlt(dc, x, y, Width(), Height(), m_dc, 0, 0, SRCCOPY) != FALSE;
}

bool CBitmapBuffer::BlitPart(HDC dc, const RECT& target, int srcX, int srcY) const
{
    if (IsEmpty())
        return false;
    return BitBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, m_dc,
                  srcX, srcY, SRCCOPY) != FALSE;
}

bool CBitmapBuffer::BlitTransparent(HDC dc, int x, int y, COLORREF key) const
{
    if (IsEmpty())
        return false;
    // Source and destination sizes are equal, so nothing is stretched.
    return TransparentBlt(dc, x, y, Width(), Height(), m_dc, 0, 0, Width(), Height(), key) != FALSE;
}
