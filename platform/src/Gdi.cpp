// Device contexts, bitmaps, pens and brushes, and the drawing primitives.
#include "GdiObjects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace Device;

namespace Device {

// The clip cut to the bitmap's bounds; when they do not overlap, IntersectRect yields an all-zero
// rectangle.
RECT DeviceContext::DeviceClip() const
{
    RECT bounds { 0, 0, bitmap->surface.width, bitmap->surface.height };
    RECT result;
    IntersectRect(&result, &bounds, &clip);
    return result;
}

// rect must already lie inside the surface. Pixels are stored B, G, R; in 32-bit surfaces the
// copied DWORD puts the same three bytes first on a little-endian host, with a zero fourth byte.
void FillSurface(const Surface& surface, const RECT& rect, COLORREF colour)
{
    const BYTE b = GetBValue(colour), g = GetGValue(colour), r = GetRValue(colour);
    for (int y = rect.top; y < rect.bottom; ++y) {
        BYTE* p = surface.At(rect.left, y);
        if (surface.bitsPerPixel == 32) {
            const DWORD pixel = DWORD(b) | (DWORD(g) << 8) | (DWORD(r) << 16);
            for (int x = rect.left; x < rect.right; ++x, p += 4)
                std::memcpy(p, &pixel, 4);
        } else {
            for (int x = rect.left; x < rect.right; ++x, p += 3) {
                p[0] = b;
                p[1] = g;
                p[2] = r;
            }
        }
    }
}

}

namespace {

BitmapObject* NewBitmap(int width, int height, int bitsPerPixel, bool bottomUp)
{
    // Each side is capped at 0x4000, so the largest buffer (16384 × 4 × 16384 bytes) stays well
    // within size_t.
    if (width <= 0 || height <= 0 || width > 0x4000 || height > 0x4000)
        return nullptr;
    auto* bitmap = new (std::nothrow) BitmapObject;
    if (!bitmap)
        return nullptr;
    // Rows are padded to four bytes: width 5 at 24 bits needs 15 bytes and gets 16.
    bitmap->stride = (std::size_t(width) * std::size_t(bitsPerPixel / 8) + 3) & ~std::size_t(3);
    bitmap->storage.reset(new (std::nothrow) BYTE[bitmap->stride * std::size_t(height)]());
    if (!bitmap->storage) {
        delete bitmap;
        return nullptr;
    }
    Surface& s = bitmap->surface;
    s.width = width;
    s.height = height;
    s.bitsPerPixel = bitsPerPixel;
    const auto stride = std::ptrdiff_t(bitmap->stride);
    // Bottom-up bitmaps store the visual top row last, so top points at the last stored row and
    // pitch is negative: height 3, stride 16 gives top = storage + 32, pitch −16.
    s.top = bottomUp ? bitmap->storage.get() + stride * (height - 1) : bitmap->storage.get();
    s.pitch = bottomUp ? -stride : stride;
    return bitmap;
}

template<typename T>
T* MakeStock(T* object)
{
    // Stock objects are never freed by DeleteObject and never have their selection counts changed.
    object->stock = true;
    return object;
}

BrushObject* StockBrush(COLORREF colour, bool hollow)
{
    auto* brush = new BrushObject;
    brush->colour = colour;
    brush->hollow = hollow;
    return MakeStock(brush);
}

PenObject* StockPen(COLORREF colour, int style)
{
    auto* pen = new PenObject;
    pen->colour = colour;
    pen->style = style;
    return MakeStock(pen);
}

// Device pixels of a logical rectangle, cut to the clip.
RECT ToDevice(const DeviceContext& dc, RECT r)
{
    OffsetRect(&r, dc.origin.x, dc.origin.y);
    const RECT clip = dc.DeviceClip();
    RECT result;
    IntersectRect(&result, &r, &clip);
    return result;
}

void FillLogical(const DeviceContext& dc, const RECT& r, COLORREF colour)
{
    const RECT device = ToDevice(dc, r);
    if (!IsRectEmpty(&device))
        FillSurface(dc.Target(), device, colour);
}

// A pen of width w covers a w×w square centred on each point of the line.
void PlotPen(const DeviceContext& dc, int x, int y, int width, COLORREF colour)
{
    // The square starts (width − 1) / 2 before the point: width 3 covers x−1..x+1, width 4 covers
    // x−1..x+2.
    const int before = (width - 1) / 2;
    FillLogical(dc, RECT { x - before, y - before, x - before + width, y - before + width }, colour);
}

}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT { left, top, right, bottom };
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    // A null rectangle counts as empty.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b)
{
    if (!result || !a || !b)
        return FALSE;
    RECT r { std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
             std::min(a->bottom, b->bottom) };
    // Any empty overlap is normalised to all zeros.
    if (IsRectEmpty(&r)) {
        *result = RECT {};
        return FALSE;
    }
    *result = r;
    return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT p)
{
    // Right and bottom edges are exclusive.
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

HGDIOBJ GetStockObject(int which)
{
    // Function-local statics, built once on first call and kept for the life of the process.
    static BrushObject* const white = StockBrush(0xFFFFFF, false);
    static BrushObject* const black = StockBrush(0x000000, false);
    static BrushObject* const hollow = StockBrush(0, true);
    static PenObject* const whitePen = StockPen(0xFFFFFF, PS_SOLID);
    static PenObject* const blackPen = StockPen(0x000000, PS_SOLID);
    static PenObject* const nullPen = StockPen(0, PS_NULL);
    switch (which) {
    case WHITE_BRUSH: return white;
    case BLACK_BRUSH: return black;
    case NULL_BRUSH: return hollow;
    case WHITE_PEN: return whitePen;
    case BLACK_PEN: return blackPen;
    case NULL_PEN: return nullPen;
    case SYSTEM_FONT: return StockSystemFont();
    default: return nullptr;
    }
}

HDC CreateCompatibleDC(HDC)
{
    auto* dc = new (std::nothrow) DeviceContext;
    if (!dc)
        return nullptr;
    // Each context owns its initial 1×1 bitmap, as GDI's stock one would be.
    static BitmapObject* const initial = [] {
        auto* bitmap = NewBitmap(1, 1, 32, false);
        bitmap->stock = true;
        return bitmap;
    }();
    dc->bitmap = initial;
    dc->pen = static_cast<PenObject*>(GetStockObject(BLACK_PEN));
    dc->brush = static_cast<BrushObject*>(GetStockObject(WHITE_BRUSH));
    dc->font = StockSystemFont();
    return reinterpret_cast<HDC>(dc);
}

BOOL DeleteDC(HDC handle)
{
    DeviceContext* dc = AsDC(handle);
    if (!dc)
        return FALSE;
    // Releases the selection count of each selected non-stock object so DeleteObject can free it
    // later; the objects themselves are not deleted here.
    for (GdiObject* o : { static_cast<GdiObject*>(dc->bitmap), static_cast<GdiObject*>(dc->pen),
                          static_cast<GdiObject*>(dc->brush), reinterpret_cast<GdiObject*>(dc->font) })
        if (o && !o->stock)
            --o->selections;
    delete dc;
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    // Always 32 bits and top-down; isDib stays false, so GetObjectW reports no bits pointer.
    return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(NewBitmap(width, height, 32, false)));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != 24 && h.biBitCount != 32)
        return nullptr;
    // BI_BITFIELDS is accepted only with the standard 32-bit red, green, blue masks, which makes
    // the data identical to 32-bit BI_RGB.
    if (h.biCompression == BI_BITFIELDS) {
        DWORD masks[3];
        std::memcpy(masks, info->bmiColors, sizeof masks);
        if (h.biBitCount != 32 || masks[0] != 0x00FF0000 || masks[1] != 0x0000FF00 || masks[2] != 0x000000FF)
            return nullptr;
    } else if (h.biCompression != BI_RGB) {
        return nullptr;
    }
    // Positive biHeight is bottom-up, negative top-down: −100 gives a 100-row top-down bitmap.
    const bool bottomUp = h.biHeight > 0;
    BitmapObject* bitmap = NewBitmap(h.biWidth, bottomUp ? h.biHeight : -h.biHeight, h.biBitCount, bottomUp);
    if (!bitmap)
        return nullptr;
    bitmap->isDib = true;
    // Points at the start of storage, which for a bottom-up bitmap holds the visual bottom row.
    if (bits)
        *bits = bitmap->storage.get();
    return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(bitmap));
}

int GetObjectW(HGDIOBJ object, int size, void* buffer)
{
    auto* bitmap = GdiAs<BitmapObject>(object, GdiObject::Kind::Bitmap);
    // Only bitmaps are described, and the buffer must hold a whole BITMAP.
    if (!bitmap || !buffer || size < int(sizeof(BITMAP)))
        return 0;
    BITMAP info {};
    info.bmWidth = bitmap->surface.width;
    info.bmHeight = bitmap->surface.height;
    info.bmWidthBytes = LONG(bitmap->stride);
    info.bmPlanes = 1;
    info.bmBitsPixel = WORD(bitmap->surface.bitsPerPixel);
    info.bmBits = bitmap->isDib ? bitmap->storage.get() : nullptr;
    std::memcpy(buffer, &info, sizeof info);
    return int(sizeof info);
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object)
{
    DeviceContext* dc = AsDC(handle);
    auto* o = static_cast<GdiObject*>(object);
    if (!dc || !o)
        return nullptr;
    GdiObject* previous = nullptr;
    switch (o->kind) {
    case GdiObject::Kind::Bitmap: {
        auto* bitmap = static_cast<BitmapObject*>(o);
        // A bitmap may be selected into one context at a time; reselecting it into the same
        // context is allowed and leaves its count unchanged.
        if (bitmap->selections > 0 && bitmap != dc->bitmap)
            return nullptr;
        previous = dc->bitmap;
        dc->bitmap = bitmap;
        break;
    }
    case GdiObject::Kind::Pen:
        previous = dc->pen;
        dc->pen = static_cast<PenObject*>(o);
        break;
    case GdiObject::Kind::Brush:
        previous = dc->brush;
        dc->brush = static_cast<BrushObject*>(o);
        break;
    case GdiObject::Kind::Font:
        previous = reinterpret_cast<GdiObject*>(dc->font);
        dc->font = reinterpret_cast<FontObject*>(o);
        break;
    }
    // Increment then decrement, so reselecting the current object leaves its count where it was.
    if (!o->stock)
        ++o->selections;
    if (previous && !previous->stock)
        --previous->selections;
    // The previous object is returned so the caller can select it back.
    return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto* o = static_cast<GdiObject*>(object);
    if (!o)
        return FALSE;
    if (o->stock)
        return TRUE;
    // Objects still selected into some context refuse deletion.
    if (o->selections > 0)
        return FALSE;
    delete o;
    return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    if (style != PS_SOLID && style != PS_NULL)
        return nullptr;
    auto* pen = new (std::nothrow) PenObject;
    if (!pen)
        return nullptr;
    pen->style = style;
    // A width of zero or less becomes one pixel.
    pen->width = std::max(width, 1);
    pen->colour = colour & 0xFFFFFF;
    return reinterpret_cast<HPEN>(static_cast<GdiObject*>(pen));
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto* brush = new (std::nothrow) BrushObject;
    if (!brush)
        return nullptr;
    brush->colour = colour & 0xFFFFFF;
    return reinterpret_cast<HBRUSH>(static_cast<GdiObject*>(brush));
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle)
{
    DeviceContext* dc = AsDC(handle);
    auto* brush = GdiAs<BrushObject>(brushHandle, GdiObject::Kind::Brush);
    if (!dc || !rect || !brush)
        return 0;
    // A hollow brush draws nothing but still reports success.
    if (!brush->hollow)
        FillLogical(*dc, *rect, brush->colour);
    return 1;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = AsDC(handle);
    if (!dc)
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const PenObject& pen = *dc->pen;
    // With no border, the fill stops one pixel short on the right and bottom: (0,0,10,10) fills
    // {0,0,9,9}.
    if (pen.style == PS_NULL) {
        if (!dc->brush->hollow)
            FillLogical(*dc, RECT { left, top, right - 1, bottom - 1 }, dc->brush->colour);
        return TRUE;
    }
    // The border is capped at half the smaller side and is at least 1: a 6×20 rectangle with a
    // width-5 pen gets w = 3.
    const int w = std::min(pen.width, std::max(1, std::min(right - left, bottom - top) / 2));
    if (!dc->brush->hollow)
        FillLogical(*dc, RECT { left + w, top + w, right - w, bottom - w }, dc->brush->colour);
    // Top and bottom bands span the full width; the side bands fill only between them, so no
    // corner is painted twice.
    FillLogical(*dc, RECT { left, top, right, top + w }, pen.colour);
    FillLogical(*dc, RECT { left, bottom - w, right, bottom }, pen.colour);
    FillLogical(*dc, RECT { left, top + w, left + w, bottom - w }, pen.colour);
    FillLogical(*dc, RECT { right - w, top + w, right, bottom - w }, pen.colour);
    return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous)
{
    DeviceContext* dc = AsDC(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->position;
    dc->position = POINT { x, y };
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    DeviceContext* dc = AsDC(handle);
    if (!dc)
        return FALSE;
    const PenObject& pen = *dc->pen;
    int x0 = dc->position.x, y0 = dc->position.y;
    // The current position moves even when nothing is drawn.
    dc->position = POINT { x, y };
    if (pen.style == PS_NULL)
        return TRUE;
    // Straight lines are one rectangle; the end point is left out.
    if (y0 == y || x0 == x) {
        const int before = (pen.width - 1) / 2;
        // The span runs from x0 up to, but not including, x in either direction: x0 = 2, x = 6
        // gives [2,6); x0 = 6, x = 2 gives [3,7).
        RECT r = y0 == y ? RECT { std::min(x0, x + 1), y0, std::max(x0 + 1, x), y0 + 1 }
                         : RECT { x0, std::min(y0, y + 1), x0 + 1, std::max(y0 + 1, y) };
        if (x0 == x && y0 == y)
            return TRUE;
        // Thickened across the line, centred the same way as PlotPen.
        if (y0 == y)
            r = RECT { r.left, r.top - before, r.right, r.top - before + pen.width };
        else
            r = RECT { r.left - before, r.top, r.left - before + pen.width, r.bottom };
        FillLogical(*dc, r, pen.colour);
        return TRUE;
    }
    // Error-term line stepping valid in every direction; the loop stops on reaching the end point,
    // so it is never plotted.
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int error = dx + dy;
    while (x0 != x || y0 != y) {
        PlotPen(*dc, x0, y0, pen.width, pen.colour);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour)
{
    DeviceContext* dc = AsDC(handle);
    if (!dc)
        return CLR_INVALID;
    const RECT device = ToDevice(*dc, RECT { x, y, x + 1, y + 1 });
    if (IsRectEmpty(&device))
        return CLR_INVALID;
    FillSurface(dc->Target(), device, colour);
    // Returns the colour with its top byte masked off, which is what was written.
    return colour & 0xFFFFFF;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    DeviceContext* dc = AsDC(handle);
    if (!dc)
        return CLR_INVALID;
    const RECT device = ToDevice(*dc, RECT { x, y, x + 1, y + 1 });
    if (IsRectEmpty(&device))
        return CLR_INVALID;
    const BYTE* p = dc->Target().At(device.left, device.top);
    // Bytes are read as B, G, R; in 32-bit surfaces the fourth byte is ignored.
    return RGB(p[2], p[1], p[0]);
}
