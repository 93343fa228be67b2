// The bit-block copies: plain, stretched, alpha-blended, colour-keyed, and gradient fills.
#include "Blend.h"
#include "GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Device;

namespace {

// A copy between two surfaces, in device pixels, both rectangles inside their surfaces.
struct Area {
    int dstX, dstY, width, height;
    int srcX, srcY;
};

// Cuts an unscaled copy to the source surface and to the destination clip.
bool ClipCopy(const DeviceContext& dst, int x, int y, int width, int height, const DeviceContext& src, int srcX,
              int srcY, Area* area)
{
    if (width <= 0 || height <= 0)
        return false;
    // Moves both points from context coordinates to surface pixels by adding each context's
    // origin.
    x += dst.origin.x;
    y += dst.origin.y;
    srcX += src.origin.x;
    srcY += src.origin.y;
    // Source bounds.
    int left = std::max(0, -srcX), top = std::max(0, -srcY);
    // left, top, right and bottom are offsets into the width × height copy. With srcX = −3, width
    // 10 and a source 20 wide, left is 3 and right is min(10, 23) = 10.
    int right = std::min(width, src.Target().width - srcX), bottom = std::min(height, src.Target().height - srcY);
    // Destination clip.
    const RECT clip = dst.DeviceClip();
    // The same offsets, narrowed so the destination stays inside its clip.
    left = std::max(left, int(clip.left) - x);
    top = std::max(top, int(clip.top) - y);
    right = std::min(right, int(clip.right) - x);
    bottom = std::min(bottom, int(clip.bottom) - y);
    if (right <= left || bottom <= top)
        return false;
    *area = Area { x + left, y + top, right - left, bottom - top, srcX + left, srcY + top };
    return true;
}

// A scaled copy: destination pixels (x + i, y + j) take source (srcX + i × srcW / w, ...).
struct Scaled {
    int x, y, width, height; // whole destination, device pixels
    int srcX, srcY, srcWidth, srcHeight; // source, device pixels
    RECT visible; // the part of the destination to draw
};

// Unlike ClipCopy, a source reaching outside its surface is refused whole rather than cut; only
// the destination is clipped, into visible. False covers both that refusal and a destination
// clipped away.
bool ClipScaled(const DeviceContext& dst, int x, int y, int width, int height, const DeviceContext& src, int srcX,
                int srcY, int srcWidth, int srcHeight, Scaled* s)
{
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return false;
    *s = Scaled { x + dst.origin.x, y + dst.origin.y, width, height, srcX + src.origin.x, srcY + src.origin.y,
                  srcWidth, srcHeight, {} };
    if (s->srcX < 0 || s->srcY < 0 || s->srcX + srcWidth > src.Target().width
        || s->srcY + srcHeight > src.Target().height)
        return false;
    const RECT whole { s->x, s->y, s->x + width, s->y + height };
    const RECT clip = dst.DeviceClip();
    return IntersectRect(&s->visible, &whole, &clip);
}

// Source column of every visible destination column, so the inner loops only index.
std::vector<int> SourceColumns(const Scaled& s)
{
    // Columns are measured from the whole destination's left edge, so clipping never shifts the
    // sampling. Scaling 2 source columns onto 4 gives 0, 0, 1, 1. The product is taken in 64 bits
    // so large sizes cannot overflow.
    std::vector<int> columns(std::size_t(s.visible.right - s.visible.left));
    for (int dx = s.visible.left; dx < s.visible.right; ++dx)
        columns[std::size_t(dx - s.visible.left)] =
            s.srcX + int((long long)(dx - s.x) * s.srcWidth / s.width);
    return columns;
}

int SourceRow(const Scaled& s, int dy)
{
    // Rows follow the same rule as columns, measured from the whole destination's top.
    return s.srcY + int((long long)(dy - s.y) * s.srcHeight / s.height);
}

// One pixel between formats; a 32-bit destination gets alpha 0 from a 24-bit source.
inline void CopyPixel(BYTE* d, int dstBytes, const BYTE* s, int srcBytes)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    if (dstBytes == 4)
        d[3] = srcBytes == 4 ? s[3] : 0;
}

// Rows of the same pixel size are copied whole with memmove; otherwise each pixel is converted
// through CopyPixel.
void CopyRows(const Surface& dst, const Surface& src, const Area& a)
{
    const int db = dst.BytesPerPixel(), sb = src.BytesPerPixel();
    for (int j = 0; j < a.height; ++j) {
        BYTE* d = dst.At(a.dstX, a.dstY + j);
        const BYTE* s = src.At(a.srcX, a.srcY + j);
        if (db == sb) {
            std::memmove(d, s, std::size_t(a.width) * std::size_t(db));
            continue;
        }
        for (int i = 0; i < a.width; ++i, d += db, s += sb)
            CopyPixel(d, db, s, sb);
    }
}

// Packs a blue-green-red pixel with red in the low byte and blue in bits 16 to 23, the colour-key
// layout, so it compares directly with `key & 0xFFFFFF`.
inline DWORD Rgb(const BYTE* p)
{
    return DWORD(p[2]) | (DWORD(p[1]) << 8) | (DWORD(p[0]) << 16);
}

}

// Only SRCCOPY is supported; bad contexts and other operations fail, while a copy that clips to
// nothing still returns TRUE.
BOOL BitBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY, DWORD rop)
{
    DeviceContext* dst = AsDC(dstHandle);
    DeviceContext* src = AsDC(srcHandle);
    if (!dst || !src || rop != SRCCOPY)
        return FALSE;
    Area area;
    if (ClipCopy(*dst, x, y, width, height, *src, srcX, srcY, &area))
        CopyRows(dst->Target(), src->Target(), area);
    return TRUE;
}

BOOL StretchBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop)
{
    // Equal sizes take the unscaled path, which cuts a source that overhangs its surface instead
    // of refusing it.
    if (width == srcWidth && height == srcHeight)
        return BitBlt(dstHandle, x, y, width, height, srcHandle, srcX, srcY, rop);
    DeviceContext* dst = AsDC(dstHandle);
    DeviceContext* src = AsDC(srcHandle);
    if (!dst || !src || rop != SRCCOPY || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    Scaled s;
    if (!ClipScaled(*dst, x, y, width, height, *src, srcX, srcY, srcWidth, srcHeight, &s))
        return TRUE;
    const Surface& d = dst->Target();
    const Surface& so = src->Target();
    // Source columns are worked out once and reused by every row; each output row reads the one
    // source row SourceRow picks.
    const std::vector<int> columns = SourceColumns(s);
    const int db = d.BytesPerPixel(), sb = so.BytesPerPixel();
    for (int dy = s.visible.top; dy < s.visible.bottom; ++dy) {
        BYTE* out = d.At(s.visible.left, dy);
        const BYTE* row = so.Row(SourceRow(s, dy));
        for (int column : columns) {
            CopyPixel(out, db, row + column * sb, sb);
            out += db;
        }
    }
    return TRUE;
}

BOOL AlphaBlend(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend)
{
    DeviceContext* dst = AsDC(dstHandle);
    DeviceContext* src = AsDC(srcHandle);
    if (!dst || !src || blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0)
        return FALSE;
    // Per-pixel alpha reads four bytes per source pixel, so it needs a 32-bit source.
    const bool perPixel = blend.AlphaFormat & AC_SRC_ALPHA;
    if (perPixel && src->Target().bitsPerPixel != 32)
        return FALSE;
    Scaled s;
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    if (!ClipScaled(*dst, x, y, width, height, *src, srcX, srcY, srcWidth, srcHeight, &s)) {
        // Only a source outside its surface is an error; a clipped-away destination is not.
        const int sx = srcX + src->origin.x, sy = srcY + src->origin.y;
        return sx >= 0 && sy >= 0 && sx + srcWidth <= src->Target().width && sy + srcHeight <= src->Target().height;
    }
    const unsigned constant = blend.SourceConstantAlpha;
    // A zero constant leaves every destination pixel unchanged under both formulas, so the work is
    // skipped.
    if (constant == 0)
        return TRUE;
    const Surface& d = dst->Target();
    const Surface& so = src->Target();
    const int db = d.BytesPerPixel(), sb = so.BytesPerPixel();
    // Unscaled rows are runs of adjacent pixels; scaled ones go through a column table.
    const bool unscaled = srcWidth == width && srcHeight == height;
    // A null table makes the blend routines read pixels as a run, which is also what lets them use
    // their SIMD path.
    const std::vector<int> columns = unscaled ? std::vector<int>() : SourceColumns(s);
    const int* table = unscaled ? nullptr : columns.data();
    const int count = int(s.visible.right - s.visible.left);
    // An unscaled row starts at the first visible source column: with destination x 10, visible
    // left 15 and source x 2, that is column 7. A scaled row starts at column 0 because the table
    // holds absolute columns.
    const int firstColumn = unscaled ? s.srcX + (s.visible.left - s.x) : 0;
    for (int dy = s.visible.top; dy < s.visible.bottom; ++dy) {
        BYTE* out = d.At(s.visible.left, dy);
        const BYTE* row = so.Row(SourceRow(s, dy)) + firstColumn * sb;
        if (perPixel)
            BlendPremultiplied(out, db, row, table, count, constant);
        else
            BlendConstant(out, db, row, sb, table, count, constant);
    }
    return TRUE;
}

BOOL TransparentBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY,
                    int srcWidth, int srcHeight, UINT key)
{
    DeviceContext* dst = AsDC(dstHandle);
    DeviceContext* src = AsDC(srcHandle);
    if (!dst || !src)
        return FALSE;
    Scaled s;
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    if (!ClipScaled(*dst, x, y, width, height, *src, srcX, srcY, srcWidth, srcHeight, &s))
        return TRUE;
    const Surface& d = dst->Target();
    const Surface& so = src->Target();
    const int db = d.BytesPerPixel(), sb = so.BytesPerPixel();
    const DWORD wanted = key & 0xFFFFFF;
    if (db == 4 && sb == 4 && srcWidth == width && srcHeight == height) {
        // Unscaled 32-bit rows: whole pixels compared in memory order (blue lowest).
        const DWORD keyPixel = DWORD(GetBValue(key)) | (DWORD(GetGValue(key)) << 8) | (DWORD(GetRValue(key)) << 16);
        const int count = s.visible.right - s.visible.left;
        for (int dy = s.visible.top; dy < s.visible.bottom; ++dy) {
            BYTE* out = d.At(s.visible.left, dy);
            const BYTE* in = so.At(s.srcX + (s.visible.left - s.x), SourceRow(s, dy));
            for (int i = 0; i < count; ++i) {
                DWORD pixel;
                std::memcpy(&pixel, in + i * 4, 4);
                // Alpha is left out of the comparison but copied along with the pixel.
                if ((pixel & 0xFFFFFF) != keyPixel)
                    std::memcpy(out + i * 4, &pixel, 4);
            }
        }
        return TRUE;
    }
    // Scaled copies and 24-bit sides compare colours through Rgb; a 24-bit source written to a
    // 32-bit target gets alpha 0.
    const std::vector<int> columns = SourceColumns(s);
    for (int dy = s.visible.top; dy < s.visible.bottom; ++dy) {
        BYTE* out = d.At(s.visible.left, dy);
        const BYTE* row = so.Row(SourceRow(s, dy));
        for (int column : columns) {
            const BYTE* p = row + column * sb;
            if (Rgb(p) != wanted)
                CopyPixel(out, db, p, sb);
            out += db;
        }
    }
    return TRUE;
}

// Only the two rectangle modes are drawn; mesh is read as meshCount GRADIENT_RECT entries that
// index vertices.
BOOL GradientFill(HDC handle, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode)
{
    DeviceContext* dc = AsDC(handle);
    if (!dc || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    const Surface& surface = dc->Target();
    const int bytes = surface.BytesPerPixel();
    const RECT clip = dc->DeviceClip();
    for (ULONG m = 0; m < meshCount; ++m) {
        // An out-of-range vertex index fails the call, though rectangles before it are already
        // drawn.
        if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount)
            return FALSE;
        const TRIVERTEX* a = &vertices[rects[m].UpperLeft];
        const TRIVERTEX* b = &vertices[rects[m].LowerRight];
        // The colour runs from the vertex at the left (or top) to the other.
        const bool horizontal = mode == GRADIENT_FILL_RECT_H;
        if (horizontal ? a->x > b->x : a->y > b->y)
            std::swap(a, b);
        // r is the rectangle the two vertices span, whichever corners they are; the loops below
        // stop short of its right and bottom edges.
        RECT r { std::min(a->x, b->x), std::min(a->y, b->y), std::max(a->x, b->x), std::max(a->y, b->y) };
        OffsetRect(&r, dc->origin.x, dc->origin.y);
        RECT visible;
        if (!IntersectRect(&visible, &r, &clip))
            continue;
        // The span is measured on the whole rectangle, so clipping does not change the colours. A
        // zero span never reaches colourAt: such a rectangle is empty and has no intersection with
        // the clip.
        const int span = horizontal ? r.right - r.left : r.bottom - r.top;
        // Interpolates each 16-bit channel and keeps its high byte: from 0 to 0xFF00 over a span
        // of 100, position 50 gives 0x7F80 and so byte 127. Positions run 0 to span − 1, so the
        // second vertex's colour is approached but not reached.
        auto colourAt = [&](int i, BYTE out[4]) {
            const COLOR16 from[4] = { a->Blue, a->Green, a->Red, a->Alpha };
            const COLOR16 to[4] = { b->Blue, b->Green, b->Red, b->Alpha };
            for (int c = 0; c < 4; ++c)
                out[c] = BYTE((int(from[c]) + (int(to[c]) - int(from[c])) * i / span) >> 8);
        };
        for (int y = visible.top; y < visible.bottom; ++y) {
            BYTE* p = surface.At(visible.left, y);
            BYTE colour[4];
            // A vertical gradient has one colour per row, so it is worked out once before the row
            // is filled.
            if (!horizontal)
                colourAt(y - r.top, colour);
            for (int x = visible.left; x < visible.right; ++x, p += bytes) {
                if (horizontal)
                    colourAt(x - r.left, colour);
                // A 24-bit surface takes blue, green and red and drops the alpha.
                std::memcpy(p, colour, std::size_t(bytes));
            }
        }
    }
    return TRUE;
}
