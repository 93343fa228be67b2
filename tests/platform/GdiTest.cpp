#include "platform/Gdi.h"

#include "TinyBitmap.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

const std::vector<std::pair<DWORD, char>> kLegend = { { 0xFFFFFF, '.' }, { 0x000000, '#' }, { 0xFF0000, 'r' },
                                                      { 0x0000FF, 'b' } };

}

TEST(Gdi, BottomUpDibSectionHasPaddedRowsAndTopRowLast)
{
    TinyBitmap bitmap(3, 2, 24);
    BITMAP info {};
    ASSERT_EQ(GetObjectW(bitmap.Bitmap(), sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmWidthBytes, 12); // 9 bytes padded to 4
    EXPECT_EQ(info.bmBitsPixel, 24);
    ASSERT_NE(info.bmBits, nullptr);

    SetPixel(bitmap.Dc(), 0, 0, RGB(1, 2, 3));
    const auto* bytes = static_cast<const BYTE*>(info.bmBits);
    // (0, 0) is the top-left pixel: in a bottom-up section it is the first of the second row.
    EXPECT_EQ(bytes[12], 3);
    EXPECT_EQ(bytes[13], 2);
    EXPECT_EQ(bytes[14], 1);
    EXPECT_EQ(GetPixel(bitmap.Dc(), 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(bitmap.Dc(), 3, 0), CLR_INVALID);
}

TEST(Gdi, RejectsUnsupportedDibFormats)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    void* bits = nullptr;
    info.bmiHeader.biBitCount = 16;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    // 32 bits with swapped masks.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_BITFIELDS;
    const DWORD masks[3] = { 0x000000FF, 0x0000FF00, 0x00FF0000 };
    std::memcpy(info.bmiColors, masks, sizeof masks);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    const DWORD good[3] = { 0x00FF0000, 0x0000FF00, 0x000000FF };
    std::memcpy(info.bmiColors, good, sizeof good);
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(static_cast<const BYTE*>(bits)[0], 0); // cleared: transparent
    DeleteObject(bitmap);
}

TEST(Gdi, FillRectIsClippedAndClearsAlpha)
{
    TinyBitmap bitmap(3, 3);
    bitmap.Fill(0xFFFFFFFF);
    const RECT r { -1, -1, 2, 2 };
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(bitmap.Dc(), &r, red);
    DeleteObject(red);
    EXPECT_EQ(bitmap.Picture(kLegend), "rr.\n"
                                       "rr.\n"
                                       "...\n");
    EXPECT_EQ(bitmap.At(0, 0), 0x00FF0000u);
    EXPECT_EQ(bitmap.At(2, 2), 0xFFFFFFFFu);
}

TEST(Gdi, LinesLeaveOutTheirEndPoint)
{
    TinyBitmap bitmap(5, 4);
    bitmap.Fill(0xFFFFFF);
    HDC dc = bitmap.Dc();
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 4, 0); // horizontal
    MoveToEx(dc, 4, 3, nullptr);
    LineTo(dc, 4, 0); // vertical, upwards
    MoveToEx(dc, 0, 1, nullptr);
    LineTo(dc, 3, 4); // diagonal
    EXPECT_EQ(bitmap.Picture(kLegend), "####.\n"
                                       "#...#\n"
                                       ".#..#\n"
                                       "..#.#\n");
}

TEST(Gdi, RectangleWithPensAndBrushes)
{
    struct Row {
        const char* name;
        int pen; // stock pen, or -1 for a 2-pixel red pen
        int brush; // stock brush
        const char* picture;
    };
    const Row rows[] = {
        { "black pen, white brush", BLACK_PEN, WHITE_BRUSH, "#####\n#...#\n#...#\n#####\n" },
        { "hollow brush keeps the inside", BLACK_PEN, NULL_BRUSH, "#####\n#bbb#\n#bbb#\n#####\n" },
        { "null pen leaves the right and bottom edge", NULL_PEN, BLACK_BRUSH, "####b\n####b\n####b\nbbbbb\n" },
        { "wide pen grows inwards", -1, WHITE_BRUSH, "rrrrr\nrrrrr\nrrrrr\nrrrrr\n" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TinyBitmap bitmap(5, 4);
        bitmap.Fill(0x0000FF);
        HPEN red = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
        HGDIOBJ oldPen = SelectObject(bitmap.Dc(), row.pen < 0 ? red : GetStockObject(row.pen));
        HGDIOBJ oldBrush = SelectObject(bitmap.Dc(), GetStockObject(row.brush));
        Rectangle(bitmap.Dc(), 0, 0, 5, 4);
        EXPECT_EQ(bitmap.Picture(kLegend), row.picture);
        SelectObject(bitmap.Dc(), oldPen);
        SelectObject(bitmap.Dc(), oldBrush);
        DeleteObject(red);
    }
}

TEST(Gdi, SelectedObjectsAreKeptAlive)
{
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(a, 4, 4);
    HGDIOBJ initial = SelectObject(a, bitmap);
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr); // one context at a time
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(a, initial), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock objects survive
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
    DeleteDC(a);
    DeleteDC(b);
}

TEST(Gdi, RectangleHelpers)
{
    RECT r;
    const RECT a { 0, 0, 4, 4 }, b { 2, 2, 6, 6 }, c { 4, 0, 8, 4 };
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_FALSE(IntersectRect(&r, &a, &c)); // touching edges share no pixel
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_TRUE(PtInRect(&a, POINT { 3, 3 }));
    EXPECT_FALSE(PtInRect(&a, POINT { 4, 3 }));
}
