#pragma once
// A small DIB section selected into its own memory context, for exact-pixel checks.

#include "platform/Gdi.h"

#include <cstring>
#include <string>

class TinyBitmap {
public:
    // 32-bit top-down by default; a positive `bitsPerPixel` of 24 gives a bottom-up section.
    TinyBitmap(int width, int height, int bitsPerPixel = 32)
        : m_width(width), m_height(height), m_bytes(bitsPerPixel / 8)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = bitsPerPixel == 24 ? height : -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = WORD(bitsPerPixel);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<BYTE*>(bits);
        m_stride = (std::size_t(width) * std::size_t(m_bytes) + 3) & ~std::size_t(3);
        m_dc = CreateCompatibleDC(nullptr);
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~TinyBitmap()
    {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    TinyBitmap(const TinyBitmap&) = delete;
    TinyBitmap& operator=(const TinyBitmap&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }

    // The pixel as 0xAARRGGBB (memory order blue, green, red, alpha); alpha 0 for 24 bits.
    DWORD At(int x, int y) const
    {
        const BYTE* p = Address(x, y);
        DWORD v = 0;
        std::memcpy(&v, p, std::size_t(m_bytes));
        return v;
    }
    void Set(int x, int y, DWORD argb) { std::memcpy(Address(x, y), &argb, std::size_t(m_bytes)); }
    void Fill(DWORD argb)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                Set(x, y, argb);
    }

    // The picture as rows of one character per pixel, from a legend of colours
    // written 0xRRGGBB like the pixels: Picture({{0xFFFFFF, '.'}, {0x000000, '#'}}).
    // Unknown colours are '?'.
    template<typename Legend>
    std::string Picture(const Legend& legend) const
    {
        std::string out;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                char c = '?';
                for (const auto& [colour, mark] : legend)
                    if ((At(x, y) & 0xFFFFFF) == colour)
                        c = mark;
                out += c;
            }
            out += '\n';
        }
        return out;
    }

private:
    BYTE* Address(int x, int y) const
    {
        const int row = m_bytes == 3 ? m_height - 1 - y : y;
        return m_bits + std::size_t(row) * m_stride + std::size_t(x) * std::size_t(m_bytes);
    }

    int m_width, m_height, m_bytes;
    std::size_t m_stride;
    HBITMAP m_bitmap;
    BYTE* m_bits;
    HDC m_dc;
    HGDIOBJ m_previous;
};
