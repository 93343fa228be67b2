#pragma once
// Pictures on the device: PNG, GIF and JPEG decoded from memory or files into 32-bit
// pixels, drawn into device contexts; PNG encoding for screenshots.
//
// Decoding may run on any thread; drawing belongs to the window thread.

#include "platform/Gdi.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Device {

// One decoded picture held as a 32-bit top-down DIB section with premultiplied alpha
// (opaque pictures have alpha 255 everywhere). A GIF gives its first frame; its
// transparent index and the area outside the frame are transparent.
class Image {
public:
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // True when some pixel is not fully opaque.
    bool HasAlpha() const { return m_hasAlpha; }
    // Row y starts at Pixels() + y × Width() × 4: blue, green, red, alpha (premultiplied).
    const BYTE* Pixels() const { return m_pixels; }

    // Draws the picture scaled (nearest pixel) into `target`: opaque pictures are copied,
    // others blended over what is there.
    BOOL Draw(HDC dc, const RECT& target) const;

private:
    friend std::unique_ptr<Image> MakeImage(int width, int height, const std::vector<BYTE>& bgra);
    Image() = default;

    int m_width { 0 };
    int m_height { 0 };
    bool m_hasAlpha { false };
    HBITMAP m_bitmap { nullptr };
    BYTE* m_pixels { nullptr };
    HDC m_dc { nullptr };
    HGDIOBJ m_previous { nullptr };
};

// Null for data that is not a whole PNG, GIF or JPEG picture, or is larger than 8192
// pixels on a side.
std::unique_ptr<Image> DecodeImage(const void* bytes, std::size_t size);
std::unique_ptr<Image> DecodeImageFile(const WCHAR* path);

// PNG bytes of top-down BGRA rows `stride` bytes apart; without `withAlpha` the alpha
// bytes are ignored and the picture is opaque RGB.
bool EncodePng(const BYTE* bgra, int width, int height, std::ptrdiff_t stride, bool withAlpha,
               std::vector<BYTE>* png);

// Writes a bitmap (24- or 32-bit; alpha ignored) to a PNG file, e.g. a screenshot.
bool WritePng(const WCHAR* path, HBITMAP bitmap);

}
