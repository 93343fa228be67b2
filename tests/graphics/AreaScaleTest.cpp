/*
 * Tests ScalePictureByArea, which resamples a decoded picture into a CBitmapBuffer so that each
 * target pixel is the average of the source area it covers. Each case builds a PNG in memory,
 * decodes it through Device::DecodeImage, scales it and compares every target pixel's four bytes
 * in row order. A second test checks that a zero or oversized target size is refused and that a
 * refused call leaves the target empty.
 */
#include "AreaScale.h"
#include "TestPack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The pixels go through a real PNG encoding and Device::DecodeImage, so the scaler sees the same
// kind of Device::Image that loaded resources produce; a null result means decoding failed.
std::unique_ptr<Device::Image> Picture(int width, int height, const std::vector<std::uint32_t>& argb)
{
    const std::string png = MakePng(width, height, argb, true);
    return Device::DecodeImage(png.data(), png.size());
}

// Blue, green, red and alpha of target pixel (x, y).
std::vector<int> At(const CBitmapBuffer& target, int x, int y)
{
    // Target pixels are four bytes each, so x is multiplied by 4 to find the pixel within row y.
    const BYTE* p = target.Row(y) + x * 4;
    return { p[0], p[1], p[2], p[3] };
}

}

TEST(AreaScale, EachPixelAveragesTheAreaItCovers)
{
    struct Row {
        const char* what;
        int width, height;
        std::vector<std::uint32_t> argb;
        int toWidth, toHeight;
        std::vector<std::vector<int>> expected; // row by row, left to right
    };
    // Worked numbers: in "halves" black and white average to 128 and two blues stay blue (bytes
    // are blue first); in "thirds" each target pixel covers 1.5 source pixels, 1 black plus 0.5
    // white, so 127.5 / 1.5 = 85; with transparency, colour and alpha average alike, giving 128 in
    // all four.
    const Row rows[] = {
        { "halves", 4, 2, { 0xFF000000, 0xFFFFFFFF, 0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF0000FF, 0xFF0000FF },
          2, 1, { { 128, 128, 128, 255 }, { 255, 0, 0, 255 } } },
        // 3 → 2: the middle source pixel is shared half and half.
        { "thirds", 3, 1, { 0xFF000000, 0xFFFFFFFF, 0xFF000000 }, 2, 1, { { 85, 85, 85, 255 }, { 85, 85, 85, 255 } } },
        { "enlarging repeats", 1, 1, { 0xFF102030 }, 2, 2,
          { { 0x30, 0x20, 0x10, 255 }, { 0x30, 0x20, 0x10, 255 }, { 0x30, 0x20, 0x10, 255 }, { 0x30, 0x20, 0x10, 255 } } },
        { "transparency averages too", 2, 1, { 0xFFFFFFFF, 0x00000000 }, 1, 1, { { 128, 128, 128, 128 } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto picture = Picture(row.width, row.height, row.argb);
        ASSERT_NE(picture, nullptr);
        CBitmapBuffer target;
        ASSERT_TRUE(ScalePictureByArea(*picture, target, row.toWidth, row.toHeight));
        ASSERT_EQ(target.Width(), row.toWidth);
        ASSERT_EQ(target.Height(), row.toHeight);
        // i follows the expected list in the same row-major order that the nested loops visit
        // pixels.
        for (int y = 0, i = 0; y < row.toHeight; ++y)
            for (int x = 0; x < row.toWidth; ++x, ++i)
                EXPECT_EQ(At(target, x, y), row.expected[std::size_t(i)]) << x << ", " << y;
    }
}

TEST(AreaScale, RefusesAnEmptyOrHugeSize)
{
    const auto picture = Picture(1, 1, { 0xFFFFFFFF });
    ASSERT_NE(picture, nullptr);
    CBitmapBuffer target;
    ASSERT_TRUE(ScalePictureByArea(*picture, target, 2, 2));
    // The target still holds the 2 × 2 result here, so this shows that a refused call empties it.
    EXPECT_FALSE(ScalePictureByArea(*picture, target, 0, 2));
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_FALSE(ScalePictureByArea(*picture, target, 8193, 1));
}
