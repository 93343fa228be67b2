// hvimage, the build's picture steps, run as a program on tiny pictures made here.

#include "support/TempFolder.h"

#include "platform/Imaging.h"
#include "platform/Module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

int RunHvimage(const std::string& args)
{
    const int status = std::system((std::string(HVIMAGE_PATH) + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes a PNG of 0xAARRGGBB pixels (not premultiplied), rows top first.
void WritePngFile(const TempFolder& folder, const std::string& name, int width, int height,
                  const std::vector<std::uint32_t>& argb)
{
    std::vector<BYTE> bgra;
    for (std::uint32_t p : argb)
        bgra.insert(bgra.end(), { BYTE(p), BYTE(p >> 8), BYTE(p >> 16), BYTE(p >> 24) });
    std::vector<BYTE> png;
    ASSERT_TRUE(Device::EncodePng(bgra.data(), width, height, width * 4, true, &png));
    folder.WriteFile(name, std::string(png.begin(), png.end()));
}

std::unique_ptr<Device::Image> Read(const TempFolder& folder, const std::string& name)
{
    return Device::DecodeImageFile(Device::FromUtf8(folder.Path() + name).c_str());
}

// Pixel i as 0xAARRGGBB, premultiplied as decoded.
std::uint32_t At(const Device::Image& image, int i)
{
    const BYTE* p = image.Pixels() + i * 4;
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

}

// Edge pixels that blend red into green go to whichever is nearer; transparency reads as
// the first (background) colour.
TEST(Hvimage, KeyedSnapsEveryPixelToTheNearestListedColour)
{
    TempFolder folder;
    WritePngFile(folder, "in.png", 4, 1, { 0xFFFF0000, 0xFFB04F00, 0xFF40BF00, 0x00000000 });
    ASSERT_EQ(RunHvimage("keyed " + folder.Path() + "in.png " + folder.Path() + "out.png 00ff00 ff0000"), 0);
    auto out = Read(folder, "out.png");
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->HasAlpha());
    EXPECT_EQ(At(*out, 0), 0xFFFF0000u);
    EXPECT_EQ(At(*out, 1), 0xFFFF0000u);
    EXPECT_EQ(At(*out, 2), 0xFF00FF00u);
    EXPECT_EQ(At(*out, 3), 0xFF00FF00u);
}

TEST(Hvimage, GifDoublesPixelsAndKeepsTransparency)
{
    TempFolder folder;
    WritePngFile(folder, "in.png", 2, 1, { 0xFF0000FF, 0x00000000 });
    ASSERT_EQ(RunHvimage("gif " + folder.Path() + "in.png " + folder.Path() + "out.gif 2"), 0);
    auto out = Read(folder, "out.gif");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->Width(), 4);
    ASSERT_EQ(out->Height(), 2);
    for (int i : { 0, 1, 4, 5 })
        EXPECT_EQ(At(*out, i), 0xFF0000FFu) << i;
    for (int i : { 2, 3, 6, 7 })
        EXPECT_EQ(At(*out, i) >> 24, 0u) << i;
}

TEST(Hvimage, JpegAveragesTheAreaEachPixelCovers)
{
    TempFolder folder;
    // Left half black and white stripes, right half mid grey: both average to grey.
    WritePngFile(folder, "in.png", 4, 2, { 0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF808080,
                                           0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF808080 });
    ASSERT_EQ(RunHvimage("jpeg " + folder.Path() + "in.png " + folder.Path() + "out.jpg 2 1"), 0);
    auto out = Read(folder, "out.jpg");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->Width(), 2);
    ASSERT_EQ(out->Height(), 1);
    for (int i : { 0, 1 })
        EXPECT_NEAR(int(out->Pixels()[i * 4 + 1]), 128, 3) << i;

    EXPECT_EQ(RunHvimage("jpeg " + folder.Path() + "in.png " + folder.Path() + "big.jpg 8 4"), 1) << "no enlarging";
    EXPECT_EQ(RunHvimage("keyed " + folder.Path() + "missing.png " + folder.Path() + "x.png ff00ff"), 1);
    EXPECT_EQ(RunHvimage("resize"), 2);
}
