#pragma once
// The objects behind the drawing handles, shared by the drawing, blit and text files.

#include "platform/Gdi.h"

#include <cstddef>
#include <memory>

namespace Device {

// Pixels of one bitmap: 24-bit BGR or 32-bit BGRA rows, `pitch` bytes apart from the top
// row down (negative for bottom-up DIB sections).
struct Surface {
    int width { 0 };
    int height { 0 };
    int bitsPerPixel { 32 };
    BYTE* top { nullptr };
    std::ptrdiff_t pitch { 0 };

    BYTE* Row(int y) const { return top + y * pitch; }
    int BytesPerPixel() const { return bitsPerPixel / 8; }
    BYTE* At(int x, int y) const { return Row(y) + x * BytesPerPixel(); }
};

struct GdiObject {
    enum class Kind { Bitmap, Pen, Brush, Font };
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    const Kind kind;
    bool stock { false };
    int selections { 0 }; // device contexts holding it
};

struct BitmapObject final : GdiObject {
    BitmapObject() : GdiObject(Kind::Bitmap) {}
    Surface surface;
    std::unique_ptr<BYTE[]> storage;
    std::size_t stride { 0 };
    bool isDib { false };
};

struct PenObject final : GdiObject {
    PenObject() : GdiObject(Kind::Pen) {}
    int style { PS_SOLID };
    int width { 1 };
    COLORREF colour { 0 };
};

struct BrushObject final : GdiObject {
    BrushObject() : GdiObject(Kind::Brush) {}
    bool hollow { false };
    COLORREF colour { 0 };
};

struct FontObject;

struct DeviceContext {
    BitmapObject* bitmap { nullptr };
    PenObject* pen { nullptr };
    BrushObject* brush { nullptr };
    FontObject* font { nullptr };
    COLORREF textColour { 0x000000 };
    COLORREF backColour { 0xFFFFFF };
    int backMode { 2 }; // OPAQUE
    POINT position { 0, 0 };
    // Logical (0, 0) lands on this device pixel; a window's context is offset and clipped.
    POINT origin { 0, 0 };
    RECT clip { 0, 0, 0x3FFFFFFF, 0x3FFFFFFF };

    const Surface& Target() const { return bitmap->surface; }
    // The device rectangle drawing may touch: the clip cut to the surface.
    RECT DeviceClip() const;
};

inline DeviceContext* AsDC(HDC dc) { return reinterpret_cast<DeviceContext*>(dc); }

template<typename T>
T* GdiAs(HGDIOBJ handle, GdiObject::Kind kind)
{
    auto* object = static_cast<GdiObject*>(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}

// The device's system font object (stock), created on first use; defined with the text.
FontObject* StockSystemFont();

// Fills a device rectangle (already clipped) with a colour; alpha byte 0.
void FillSurface(const Surface& surface, const RECT& rect, COLORREF colour);

}
