/*
 * Tests CBitmapBuffer and CImage against pictures held in an in-memory resource pack. PackTest
 * builds the pack with MakePack, opens it as a module before each test and frees it afterwards.
 * The tests cover loading and drawing, failure on missing or damaged resources, opaque loads
 * composed over black versus loads that keep alpha, the row layout of DIB sections, whole, keyed
 * and partial blits, and compatible bitmaps filled on request.
 */
#include "CBitmapBuffer.h"
#include "CImage.h"
#include "TestPack.h"

#include "../platform/TinyBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// 2 × 2: red, half-transparent green / transparent, white.
const std::vector<std::uint32_t> kQuad = { 0xFFFF0000, 0x8000FF00, 0x00000000, 0xFFFFFFFF };

class PackTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Id 12 holds bytes that are not a picture, to make decoding fail, and the GIF entry holds
        // PNG data, used later to show that loading goes by content rather than by resource type.
        m_pack = MakePack({
            { "PNG", 10, MakePng(2, 2, kQuad, true) },
            { "PNG", 11, MakePng(3, 1, { 0xFF0000FF, 0xFFFF00FF, 0xFF00FF00 }, false) },
            { "PNG", 12, "not a picture" },
            { "GIF", 10, MakePng(1, 1, { 0xFF010203 }, false) },
        });
        m_module = Device::OpenResourcePack(m_pack.data(), m_pack.size());
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override { FreeLibrary(m_module); }

    std::string m_pack;
    HMODULE m_module { nullptr };
};

}

TEST_F(PackTest, ImagesLoadFromResourcesAndDraw)
{
    CImage image;
    ASSERT_TRUE(image.LoadResource(m_module, 11));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 1);
    TinyBitmap target(6, 2);
    EXPECT_TRUE(image.Draw(target.Dc(), 1, 1));
    // The legend maps 0xRRGGBB colours to characters; the 3 × 1 picture drawn at (1, 1) fills
    // columns 1 to 3 of the second row.
    EXPECT_EQ(target.Picture(std::map<DWORD, char> { { 0, '.' }, { 0x0000FF, 'b' }, { 0xFF00FF, 'm' }, { 0x00FF00, 'g' } }),
              "......\n"
              ".bmg..\n");
    // Scaled into a rectangle: each pixel twice as wide.
    EXPECT_TRUE(image.Draw(target.Dc(), RECT { 0, 0, 6, 1 }));
    // The stretched draw covers only the top row, so the second row still shows the earlier
    // unscaled draw.
    EXPECT_EQ(target.Picture(std::map<DWORD, char> { { 0, '.' }, { 0x0000FF, 'b' }, { 0xFF00FF, 'm' }, { 0x00FF00, 'g' } }),
              "bbmmgg\n"
              ".bmg..\n");
}

TEST_F(PackTest, MissingOrDamagedResourcesLeaveEmptyImagesThatDrawNothing)
{
    struct Row {
        UINT id;
        const WCHAR* type;
    };
    // An id that does not exist, damaged data, and an id that exists only under the PNG type.
    const Row rows[] = { { 99, L"PNG" }, { 12, L"PNG" }, { 11, L"GIF" } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        CImage image;
        EXPECT_FALSE(image.LoadResource(m_module, r.id, r.type));
        EXPECT_EQ(image.Width(), 0);

        CBitmapBuffer buffer;
        // The buffer holds a 4 × 4 bitmap first, so the checks below show that a failed load
        // empties an existing buffer.
        ASSERT_TRUE(buffer.Create(4, 4, RGB(1, 2, 3)));
        EXPECT_FALSE(buffer.LoadPng(r.id, m_module, r.type));
        EXPECT_TRUE(buffer.IsEmpty());
        EXPECT_EQ(buffer.Width(), 0);
        EXPECT_FALSE(buffer.LoadPngAlpha(r.id, m_module, r.type));
        EXPECT_TRUE(buffer.IsEmpty());

        TinyBitmap target(2, 2);
        target.Fill(0x445566);
        EXPECT_FALSE(image.Draw(target.Dc(), 0, 0));
        EXPECT_FALSE(buffer.Blit(target.Dc(), 0, 0));
        EXPECT_FALSE(buffer.BlitTransparent(target.Dc(), 0, 0, RGB(255, 0, 255)));
        // None of the three draw calls touched the target.
        EXPECT_EQ(target.At(0, 0) & 0xFFFFFF, 0x445566u);
    }
}

TEST_F(PackTest, LoadPngMakesAnOpaqueBitmapOverBlack)
{
    CBitmapBuffer buffer;
    ASSERT_TRUE(buffer.LoadPng(10, m_module));
    EXPECT_EQ(buffer.Width(), 2);
    EXPECT_EQ(buffer.Height(), 2);
    // LoadPng gives a non-DIB bitmap without alpha: the half-transparent green comes out at half
    // strength and the transparent pixel as black.
    EXPECT_FALSE(buffer.IsDib());
    TinyBitmap target(2, 2);
    target.Fill(0xFFFFFF);
    ASSERT_TRUE(buffer.Blit(target.Dc(), 0, 0));
    EXPECT_EQ(target.At(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target.At(1, 0) & 0xFFFFFF, 0x008000u); // half green over black
    EXPECT_EQ(target.At(0, 1) & 0xFFFFFF, 0x000000u);

    // Loading another picture of the same size reuses the bitmap and forgets the old one.
    const std::string other = MakePack({ { "PNG", 10, MakePng(2, 2, { 0, 0, 0, 0xFF0000FF }, true) } });
    HMODULE second = Device::OpenResourcePack(other.data(), other.size());
    // The second pack's picture has the same 2 × 2 size; its black top-left pixel proves the old
    // red is gone.
    ASSERT_TRUE(buffer.LoadPng(10, second));
    ASSERT_TRUE(buffer.Blit(target.Dc(), 0, 0));
    EXPECT_EQ(target.At(0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(target.At(1, 1) & 0xFFFFFF, 0x0000FFu);
    FreeLibrary(second);

    // Flags are GIF resources; any decodable type is accepted.
    ASSERT_TRUE(buffer.LoadPng(10, m_module, L"GIF"));
    EXPECT_EQ(buffer.Width(), 1);
}

TEST_F(PackTest, LoadPngAlphaKeepsTransparencyAndBlends)
{
    CBitmapBuffer buffer;
    ASSERT_TRUE(buffer.LoadPngAlpha(10, m_module));
    ASSERT_TRUE(buffer.IsDib());
    EXPECT_EQ(buffer.BitsPerPixel(), 32);
    // Row 0 is the top row: red, then green premultiplied by 128/255.
    const BYTE* top = buffer.Row(0);
    // Bytes are blue, green, red, alpha; the green pixel's alpha is 0x80, so its green byte is 255
    // × 128 / 255 = 128.
    EXPECT_EQ((std::vector<BYTE>(top, top + 8)), (std::vector<BYTE>{ 0, 0, 255, 255, 0, 128, 0, 128 }));

    TinyBitmap target(2, 2);
    target.Fill(0x0000FF);
    ASSERT_TRUE(buffer.Blit(target.Dc(), 0, 0));
    EXPECT_EQ(target.At(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target.At(1, 0) & 0xFFFFFF, 0x00807Fu); // green 128 + blue 255 × 127 / 255
    EXPECT_EQ(target.At(0, 1) & 0xFFFFFF, 0x0000FFu); // transparent: untouched
    // The opaque white pixel replaces the blue fill entirely.
    EXPECT_EQ(target.At(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(CBitmapBuffer, SectionsAreClearedBottomUpWithPaddedRows)
{
    struct Row {
        int width;
        int stride24;
        int stride32;
    };
    // Worked strides: rows pad to a multiple of four bytes, so width 5 at 24 bits is 15 bytes
    // padded to 16, while at 32 bits 20 bytes need no padding; widths 1 to 3 at 24 bits give 3, 6
    // and 9 bytes padded to 4, 8 and 12.
    const Row rows[] = { { 1, 4, 4 }, { 2, 8, 8 }, { 3, 12, 12 }, { 5, 16, 20 }, { 640, 1920, 2560 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width);
        CBitmapBuffer b24, b32;
        ASSERT_TRUE(b24.CreateDib24(r.width, 3));
        ASSERT_TRUE(b32.CreateDib32(r.width, 3));
        EXPECT_EQ(b24.Stride(), r.stride24);
        EXPECT_EQ(b32.Stride(), r.stride32);
        EXPECT_EQ(b24.BitsPerPixel(), 24);
        EXPECT_EQ(b32.BitsPerPixel(), 32);
        // Bottom-up: the top row is the last in memory.
        EXPECT_EQ(b24.Row(0) - b24.Row(2), 2 * r.stride24);
        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < r.stride32; ++i)
                ASSERT_EQ(b32.Row(y)[i], 0);
        // Row gives null for any row outside [0, height).
        EXPECT_EQ(b32.Row(3), nullptr);
        EXPECT_EQ(b32.Row(-1), nullptr);
    }
    CBitmapBuffer none;
    // A zero width or height fails and leaves the buffer empty.
    EXPECT_FALSE(none.CreateDib24(0, 5));
    EXPECT_FALSE(none.Create(5, 0));
    EXPECT_TRUE(none.IsEmpty());
}

TEST(CBitmapBuffer, CopiesWholePartAndKeyed)
{
    CBitmapBuffer source;
    ASSERT_TRUE(source.CreateDib24(3, 2));
    // Top row: red, magenta, blue; bottom row: white.
    BYTE* top = source.Row(0);
    const BYTE topRow[9] = { 0, 0, 255, 255, 0, 255, 255, 0, 0 };
    std::copy(topRow, topRow + 9, top);
    // The bottom row is all 255 bytes: three white pixels.
    std::fill(source.Row(1), source.Row(1) + 9, BYTE(255));
    const std::map<DWORD, char> legend { { 0x000000, '.' }, { 0xFF0000, 'r' }, { 0xFF00FF, 'm' }, { 0x0000FF, 'b' }, { 0xFFFFFF, 'w' } };

    TinyBitmap whole(4, 3);
    ASSERT_TRUE(source.Blit(whole.Dc(), 1, 1));
    EXPECT_EQ(whole.Picture(legend), "....\n.rmb\n.www\n");

    TinyBitmap keyed(4, 3);
    ASSERT_TRUE(source.BlitTransparent(keyed.Dc(), 0, 0, RGB(255, 0, 255)));
    // The magenta pixel is skipped, so the target's black shows through at (1, 0).
    EXPECT_EQ(keyed.Picture(legend), "r.b.\nwww.\n....\n");

    TinyBitmap part(4, 3);
    // The rectangle is the destination, 2 × 2 at (2, 1); reading starts at source (1, 0), so
    // magenta and blue from the top row and two whites below them land there.
    ASSERT_TRUE(source.BlitPart(part.Dc(), RECT { 2, 1, 4, 3 }, 1, 0));
    EXPECT_EQ(part.Picture(legend), "....\n..mb\n..ww\n");
}

TEST(CBitmapBuffer, CompatibleBitmapsAreFilledWhenAsked)
{
    CBitmapBuffer filled, plain;
    ASSERT_TRUE(filled.Create(2, 2, RGB(10, 20, 30)));
    ASSERT_TRUE(plain.Create(2, 2));
    // The 2-pixel-wide compatible bitmap reports an 8-byte stride, four bytes per pixel.
    EXPECT_EQ(filled.Stride(), 8);
    TinyBitmap target(2, 2);
    target.Fill(0xFFFFFF);
    filled.Blit(target.Dc(), 0, 0);
    // RGB(10, 20, 30) reads back as 0x0A141E in 0xRRGGBB order; the unfilled bitmap draws as
    // black.
    EXPECT_EQ(target.At(1, 1) & 0xFFFFFF, 0x0A141Eu);
    plain.Blit(target.Dc(), 0, 0);
    EXPECT_EQ(target.At(1, 1) & 0xFFFFFF, 0x000000u);
}
