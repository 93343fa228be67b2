#include "platform/Imaging.h"

#include "TinyBitmap.h"
#include "support/TempFolder.h"

#include <gif_lib.h>
#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A 2×2 picture, BGRA: opaque red, half-transparent green, transparent, opaque white.
const BYTE kPixels[16] = { 0, 0, 255, 255, 0, 255, 0, 128, 0, 0, 0, 0, 255, 255, 255, 255 };

std::vector<BYTE> MakeJpeg(int width, int height, BYTE b, BYTE g, BYTE r)
{
    std::vector<BYTE> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), { b, g, r, 255 });
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_BGRA, &jpeg, &size, TJSAMP_444, 95, 0);
    std::vector<BYTE> out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(encoder);
    return out;
}

int WriteToVector(GifFileType* gif, const GifByteType* data, int size)
{
    static_cast<std::vector<BYTE>*>(gif->UserData)->insert(static_cast<std::vector<BYTE>*>(gif->UserData)->end(), data,
                                                          data + size);
    return size;
}

// The peak of the process's address space, in KiB (VmPeak).
long PeakKiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = -1;
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmPeak: %ld kB", &kib) == 1)
            break;
    }
    if (status)
        std::fclose(status);
    return kib;
}

// A 1×10 GIF whose row y has colour index y % 4, its rows stored interlaced or not.
std::vector<BYTE> MakeTallGif(bool interlaced)
{
    std::vector<BYTE> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
    GifColorType colours[4] = { { 0, 0, 255 }, { 0, 255, 0 }, { 255, 0, 0 }, { 255, 255, 255 } };
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, 1, 10, 2, 0, map);
    EGifPutImageDesc(gif, 0, 0, 1, 10, interlaced, nullptr);
    const int order[] = { 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 }; // the four passes of 10 rows
    for (int k = 0; k < 10; ++k) {
        GifPixelType index = GifPixelType((interlaced ? order[k] : k) % 4);
        EGifPutLine(gif, &index, 1);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// A 3×1 GIF: blue, transparent (index 1), red.
std::vector<BYTE> MakeGif()
{
    std::vector<BYTE> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
    GifColorType colours[4] = { { 0, 0, 255 }, { 0, 255, 0 }, { 255, 0, 0 }, { 0, 0, 0 } };
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 3, 1, 2, 0, map);
    GraphicsControlBlock control { DISPOSAL_UNSPECIFIED, false, 0, 1 };
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif, 0, 0, 3, 1, false, nullptr);
    GifPixelType line[3] = { 0, 1, 2 };
    EGifPutLine(gif, line, 3);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

}

TEST(Imaging, PngRoundTripKeepsAlphaPremultiplied)
{
    std::vector<BYTE> png;
    ASSERT_TRUE(Device::EncodePng(kPixels, 2, 2, 8, true, &png));
    auto image = Device::DecodeImage(png.data(), png.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 2);
    EXPECT_EQ(image->Height(), 2);
    EXPECT_TRUE(image->HasAlpha());
    const BYTE expected[16] = { 0, 0, 255, 255, 0, 128, 0, 128, 0, 0, 0, 0, 255, 255, 255, 255 };
    EXPECT_EQ(std::vector<BYTE>(image->Pixels(), image->Pixels() + 16), std::vector<BYTE>(expected, expected + 16));

    // Drawn over black: blended, each pixel where it belongs.
    TinyBitmap target(2, 2);
    ASSERT_TRUE(image->Draw(target.Dc(), RECT { 0, 0, 2, 2 }));
    EXPECT_EQ(target.At(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target.At(1, 0) & 0xFFFFFF, 0x008000u);
    EXPECT_EQ(target.At(0, 1) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(target.At(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Imaging, OpaquePngIsCopiedAndScaled)
{
    std::vector<BYTE> png;
    ASSERT_TRUE(Device::EncodePng(kPixels, 2, 2, 8, false, &png));
    auto image = Device::DecodeImage(png.data(), png.size());
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->HasAlpha());
    TinyBitmap target(4, 4);
    image->Draw(target.Dc(), RECT { 0, 0, 4, 4 });
    EXPECT_EQ(target.At(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target.At(3, 0) & 0xFFFFFF, 0x00FF00u); // alpha ignored when encoding opaque
    EXPECT_EQ(target.At(3, 3) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Imaging, JpegDecodesToNearlyTheSameColour)
{
    const std::vector<BYTE> jpeg = MakeJpeg(16, 8, 40, 120, 200);
    auto image = Device::DecodeImage(jpeg.data(), jpeg.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 16);
    EXPECT_EQ(image->Height(), 8);
    EXPECT_FALSE(image->HasAlpha());
    const BYTE* p = image->Pixels() + (4 * 16 + 5) * 4;
    EXPECT_NEAR(p[0], 40, 3);
    EXPECT_NEAR(p[1], 120, 3);
    EXPECT_NEAR(p[2], 200, 3);
    EXPECT_EQ(p[3], 255);
}

TEST(Imaging, GifTransparentIndexIsTransparent)
{
    const std::vector<BYTE> gif = MakeGif();
    auto image = Device::DecodeImage(gif.data(), gif.size());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Width(), 3);
    const BYTE* p = image->Pixels();
    EXPECT_EQ(std::vector<BYTE>(p, p + 12), (std::vector<BYTE> { 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255 }));
}

TEST(Imaging, GifRowsComeInTheirPlaceInterlacedOrNot)
{
    for (const bool interlaced : { false, true }) {
        const std::vector<BYTE> gif = MakeTallGif(interlaced);
        auto image = Device::DecodeImage(gif.data(), gif.size());
        ASSERT_NE(image, nullptr) << interlaced;
        ASSERT_EQ(image->Height(), 10);
        const BYTE blueOf[4] = { 255, 0, 0, 255 }; // of the colours above, index 0..3
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(image->Pixels()[y * 4], blueOf[y % 4]) << interlaced << " row " << y;
    }
}

TEST(Imaging, PicturesAskingForHugeSizesAreRefusedBeforeAnyReservation)
{
    // 26 bytes: a 1×1 screen holding a 65 535 × 32 767 frame.
    const BYTE bomb[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                          0x2c, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x7f, 0x00, 0x02, 0x00, 0x3b };
    const long before = PeakKiB();
    EXPECT_EQ(Device::DecodeImage(bomb, sizeof bomb), nullptr);
    EXPECT_LT(PeakKiB() - before, 256 * 1024) << "the decoder reserved the frame's 2 GiB";

    // A PNG of a few hundred bytes whose text chunk claims 1.7 GB (found by fuzzing).
    std::vector<BYTE> png;
    ASSERT_TRUE(Device::EncodePng(kPixels, 2, 2, 8, true, &png));
    const BYTE text[] = { 0x66, 0x6F, 0x00, 0x19, 't', 'E', 'X', 't', 'S', 'o', 'f', 't', 'w', 'a', 'r', 'e', 0 };
    png.insert(png.begin() + 8 + 25, std::begin(text), std::end(text)); // after the header chunk
    const long beforePng = PeakKiB();
    EXPECT_EQ(Device::DecodeImage(png.data(), png.size()), nullptr);
    EXPECT_LT(PeakKiB() - beforePng, 256 * 1024) << "the decoder reserved the chunk's 1.7 GB";

    // Screens and pictures past 4096 on a side are refused too.
    std::vector<BYTE> wide = MakeGif();
    wide[6] = 0x01; // screen width 4097
    wide[7] = 0x10;
    EXPECT_EQ(Device::DecodeImage(wide.data(), wide.size()), nullptr);
    const std::vector<BYTE> jpeg = MakeJpeg(4097, 8, 0, 0, 0);
    EXPECT_EQ(Device::DecodeImage(jpeg.data(), jpeg.size()), nullptr);
    const std::vector<BYTE> widest = MakeJpeg(4096, 8, 0, 0, 0);
    EXPECT_NE(Device::DecodeImage(widest.data(), widest.size()), nullptr);
}

TEST(Imaging, FilesAndDamagedData)
{
    TempFolder folder;
    std::vector<BYTE> png;
    ASSERT_TRUE(Device::EncodePng(kPixels, 2, 2, 8, true, &png));
    folder.WriteFile("data/p.png", std::string(png.begin(), png.end()));
    EXPECT_NE(Device::DecodeImageFile(folder.WideData("p.png").c_str()), nullptr);
    EXPECT_EQ(Device::DecodeImageFile(folder.WideData("missing.png").c_str()), nullptr);

    // Every cut into the pixel data fails cleanly (a lost 12-byte end marker alone is
    // harmless), and so does data of no known kind.
    for (std::size_t n = 0; n < png.size() - 12; n += 7)
        EXPECT_EQ(Device::DecodeImage(png.data(), n), nullptr) << n;
    const std::vector<BYTE> jpeg = MakeJpeg(8, 8, 0, 0, 0);
    EXPECT_EQ(Device::DecodeImage(jpeg.data(), jpeg.size() / 2), nullptr);
    const char text[] = "not a picture at all";
    EXPECT_EQ(Device::DecodeImage(text, sizeof text), nullptr);
}

TEST(Imaging, ScreenshotOfABitmap)
{
    TempFolder folder;
    TinyBitmap bitmap(3, 2, 24);
    bitmap.Fill(0x123456);
    const std::wstring path = folder.WideData("shot.png");
    ASSERT_TRUE(Device::WritePng(path.c_str(), bitmap.Bitmap()));
    auto image = Device::DecodeImageFile(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 3);
    EXPECT_FALSE(image->HasAlpha());
    EXPECT_EQ(image->Pixels()[0], 0x56);
    EXPECT_EQ(image->Pixels()[2], 0x12);
}
