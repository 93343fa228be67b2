/*
 * Keeps an image list as one horizontal strip bitmap, each image cx pixels wide and cy tall, held
 * selected in a private memory context so that drawing one image is a single blit from that
 * context. Each add builds a wider strip, copies the old images and the new bitmap's columns into
 * it, and swaps it into the private context. Draw takes column index * cx and keys out the mask
 * colour once a masked add has happened.
 */
#include "platform/ImageList.h"

#include <new>

namespace {

// The images side by side in one 32-bit bitmap, selected into its own context.
struct ImageListObject {
    // Create refuses zero or negative sizes, so the division by cx in AddMasked never divides by
    // zero.
    int cx { 0 };
    int cy { 0 };
    int count { 0 };
    COLORREF mask { 0 };
    // Set by the first masked add and never cleared, so from then on Draw uses TransparentBlt
    // keyed on the last mask given.
    bool masked { false };
    HDC dc { nullptr };
    HBITMAP strip { nullptr };
    // What the private context held before the first strip went in; it is put back before any
    // strip is deleted.
    HGDIOBJ previous { nullptr };
};

ImageListObject* AsList(HIMAGELIST list)
{
    return reinterpret_cast<ImageListObject*>(list);
}

}

// The flags, initial and grow counts are ignored: the strip is rebuilt to the exact width on every
// add.
HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int)
{
    if (cx <= 0 || cy <= 0)
        return nullptr;
    auto* list = new (std::nothrow) ImageListObject;
    if (!list)
        return nullptr;
    list->cx = cx;
    list->cy = cy;
    list->dc = CreateCompatibleDC(nullptr);
    return reinterpret_cast<HIMAGELIST>(list);
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP bitmap, COLORREF mask)
{
    ImageListObject* list = AsList(handle);
    BITMAP info {};
    if (!list || !bitmap || !GetObjectW(bitmap, sizeof info, &info) || info.bmWidth < list->cx || info.bmHeight < list->cy)
        return -1;
    // Only whole images are taken: a 70-pixel-wide bitmap with cx 32 adds 2 images, and its last 6
    // columns are dropped.
    const int added = info.bmWidth / list->cx;
    // A wider strip holding the old images and the new ones.
    HBITMAP strip = CreateCompatibleBitmap(nullptr, (list->count + added) * list->cx, list->cy);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    // Before the first add there is no strip, so there is nothing old to copy.
    if (list->strip)
        BitBlt(dc, 0, 0, list->count * list->cx, list->cy, list->dc, 0, 0, SRCCOPY);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ sourceOld = SelectObject(source, bitmap);
    BitBlt(dc, list->count * list->cx, 0, added * list->cx, list->cy, source, 0, 0, SRCCOPY);
    SelectObject(source, sourceOld);
    DeleteDC(source);
    SelectObject(dc, old);
    DeleteDC(dc);

    // The old strip is swapped out of the private context before it is deleted.
    if (list->strip) {
        SelectObject(list->dc, list->previous);
        DeleteObject(list->strip);
    }
    list->strip = strip;
    list->previous = SelectObject(list->dc, strip);
    list->mask = mask;
    list->masked = true;
    // Returns the index of the first new image: with 3 images already held and 2 added, this is 3
    // and count becomes 5.
    const int first = list->count;
    list->count += added;
    return first;
}

int ImageList_GetImageCount(HIMAGELIST handle)
{
    const ImageListObject* list = AsList(handle);
    return list ? list->count : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy)
{
    const ImageListObject* list = AsList(handle);
    if (!list || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT)
{
    const ImageListObject* list = AsList(handle);
    // Only indexes below count have pixels in the strip.
    if (!list || index < 0 || index >= list->count)
        return FALSE;
    if (list->masked)
        return TransparentBlt(dc, x, y, list->cx, list->cy, list->dc, index * list->cx, 0, list->cx, list->cy, list->mask);
    return BitBlt(dc, x, y, list->cx, list->cy, list->dc, index * list->cx, 0, SRCCOPY);
}

BOOL ImageList_Destroy(HIMAGELIST handle)
{
    ImageListObject* list = AsList(handle);
    if (!list)
        return FALSE;
    if (list->strip) {
        SelectObject(list->dc, list->previous);
        DeleteObject(list->strip);
    }
    DeleteDC(list->dc);
    delete list;
    return TRUE;
}
