// The picture set the build makes: graphics.dll, flags.dll and the day map in the program
// folder of the build.

#include "CImage.h"
#include "ImageIds.h"

#include "platform/Module.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// The pack and map names are appended directly, so HV_PROGRAM_DIR has to end in a path separator.
const std::wstring kProgram = Device::FromUtf8(HV_PROGRAM_DIR);

// Loads a library as a data file, so only its resources are read, and frees it when destroyed;
// copying is deleted so the handle is freed once. A failed load leaves Module() null, which the
// tests check.
class Pack {
public:
    explicit Pack(const wchar_t* name)
        : m_module(LoadLibraryExW((kProgram + name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE))
    {
    }
    ~Pack()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;
    HMODULE Module() const { return m_module; }

private:
    HMODULE m_module;
};

// Colours of a picture as 0xRRGGBB; alpha must be 255 everywhere (opaque pictures).
std::set<unsigned> OpaqueColours(const Device::Image& image, bool* opaque)
{
    // Colours are collected as 0xRRGGBB from the blue, green, red, alpha bytes; opaque turns false
    // at the first pixel whose alpha is below 255 and stays false.
    std::set<unsigned> colours;
    *opaque = true;
    const BYTE* p = image.Pixels();
    // Pixels are read as Width × Height packed four-byte values, with no row padding.
    for (int i = 0; i < image.Width() * image.Height(); ++i, p += 4) {
        *opaque = *opaque && p[3] == 255;
        colours.insert(unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0]);
    }
    return colours;
}

// Every identifier the screens ask the library for, as their tables give them.
const int kNamed[] = {
    // arrows, option marks, icon bar, digit strip, map marker
    101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 119, 120, 121, 122,
    136, 137, 150, 151, 142, 143, 146, 147, 182, 183,
    // tool icons, both sets
    235, 236, 243, 244, 231, 232, 255, 256, 259, 260, 251, 252, 239, 240,
    237, 238, 245, 246, 233, 234, 257, 258, 261, 262, 253, 254, 241, 242,
    // world clock faces; time-zone page faces
    263, 264, 265, 266, 267, 268, 123, 124, 125, 126, 127, 128, 129, 130, 184, 185, 186, 187,
    // weather: current n and n + 1, the night exceptions, the small forecasts
    154, 155, 156, 157, 158, 159, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175,
    188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 210, 211, 212,
    213, 214, 215, 216, 217, 218, 219, 220, 221, 223, 224, 226,
    // date picker header lines
    176, 177, 178, 179, 180, 181,
};

}

TEST(ImagePack, EveryPictureHasItsSizeAndKind)
{
    Pack pack(L"graphics.dll");
    ASSERT_NE(pack.Module(), nullptr) << "graphics.dll is made by the build";
    std::set<int> catalogue;
    // PackImages is the catalogue the pack is built from; each entry must load as a PNG with
    // exactly its listed width and height.
    for (const PackImage& entry : PackImages()) {
        SCOPED_TRACE(testing::Message() << entry.id << " " << entry.what);
        catalogue.insert(entry.id);
        CImage image;
        ASSERT_TRUE(image.LoadResource(pack.Module(), UINT(entry.id), L"PNG"));
        EXPECT_EQ(image.Width(), entry.width);
        EXPECT_EQ(image.Height(), entry.height);
        bool opaque = false;
        const std::set<unsigned> colours = OpaqueColours(*image.Picture(), &opaque);
        switch (entry.kind) {
        // Keyed pictures are opaque, use only magenta, white and black, contain magenta, and have
        // at least one other colour, so an all-magenta picture fails.
        case eImageKind::eKeyed:
            EXPECT_TRUE(opaque);
            EXPECT_TRUE(colours.count(0xFF00FF)) << "a magenta background";
            for (unsigned c : colours)
                EXPECT_TRUE(c == 0xFF00FF || c == 0xFFFFFF || c == 0x000000) << std::hex << c;
            EXPECT_GE(colours.size(), 2u);
            break;
        case eImageKind::eDigits:
            EXPECT_TRUE(opaque);
            // The digit strip may hold only pure green and pure red.
            EXPECT_EQ(colours, (std::set<unsigned> { 0x00FF00, 0xFF0000 }));
            break;
        case eImageKind::eAlpha:
            EXPECT_FALSE(opaque) << "transparent around the drawing";
            break;
        }
    }
    // Every named id must be in the catalogue; with that, equal sizes mean the catalogue holds
    // nothing beyond kNamed, provided kNamed lists each id once.
    for (int id : kNamed)
        EXPECT_TRUE(catalogue.count(id)) << id;
    EXPECT_EQ(catalogue.size(), std::size(kNamed));
}

TEST(ImagePack, DigitStripCellsHoldWhatTheClockCutsOut)
{
    Pack pack(L"graphics.dll");
    for (bool hiRes : { true, false }) {
        SCOPED_TRACE(hiRes);
        CImage strip;
        ASSERT_TRUE(strip.LoadResource(pack.Module(), UINT(ImageForDensity(ImageId::kDigitStrip, hiRes))));
        const int k = hiRes ? 1 : 2;
        // Counts pixels whose red byte is 255 in the high-resolution column range [x0, x0 +
        // width), divided by k for the low-resolution strip; for example PM, 176 to 198, becomes
        // columns 88 to 99.
        auto redIn = [&](int x0, int width) {
            int red = 0;
            for (int y = 0; y < strip.Height(); ++y)
                for (int x = x0 / k; x < (x0 + width) / k; ++x)
                    red += strip.Picture()->Pixels()[(y * strip.Width() + x) * 4 + 2] == 255;
            return red;
        };
        for (int d = 0; d < 10; ++d)
            EXPECT_GT(redIn(d * 14, 14), 10) << "digit " << d;
        // Both blank cells must have no red at all.
        EXPECT_EQ(redIn(140, 14), 0) << "the blank digit";
        EXPECT_GT(redIn(154, 22), 10) << "AM";
        EXPECT_GT(redIn(176, 22), 10) << "PM";
        EXPECT_GT(redIn(198, 2), 0) << "separator";
        EXPECT_EQ(redIn(200, 2), 0) << "the blank separator";
    }
}

TEST(ImagePack, ScreensFindTheirPicturesInThePack)
{
    Pack pack(L"graphics.dll");
    auto has = [&](int id) { return FindResourceW(pack.Module(), MAKEINTRESOURCEW(UINT(id)), L"PNG") != nullptr; };
    for (bool hiRes : { true, false }) {
        // Weather codes −1 to 25, each as a day and a night current icon and as a forecast icon,
        // at both densities.
        for (int code = -1; code <= 25; ++code) {
            EXPECT_TRUE(has(WeatherCurrentIcon(code, false, hiRes))) << code;
            EXPECT_TRUE(has(WeatherCurrentIcon(code, true, hiRes))) << code;
            EXPECT_TRUE(has(WeatherForecastIcon(code, hiRes))) << code;
        }
        for (int theme = 0; theme < 3; ++theme) {
            EXPECT_TRUE(has(WorldClockFace(theme, hiRes)));
            for (int tool = 0; tool < 7; ++tool)
                EXPECT_TRUE(has(ToolIcon(tool, theme, hiRes)));
        }
    }
    // ZoneFace picks a face from the resolution flag, screen width, screen height and theme; these
    // pairs pin the chosen ids.
    EXPECT_EQ(ZoneFace(true, 480, 640, ImageId::kThemeWhite), 186);
    EXPECT_EQ(ZoneFace(true, 480, 800, ImageId::kThemeBlack), 125);
    EXPECT_EQ(ZoneFace(true, 320, 320, ImageId::kThemeDevice), 128);
    EXPECT_EQ(ZoneFace(false, 480, 640, ImageId::kThemeDevice), 127);
    EXPECT_EQ(ZoneFace(true, 240, 320, ImageId::kThemeWhite), 184);
    EXPECT_EQ(WeatherCurrentIcon(11, true, false), 210);
    EXPECT_EQ(WeatherCurrentIcon(11, true, true), 200);
    EXPECT_EQ(WeatherCurrentIcon(9, true, false), 193);
    EXPECT_EQ(WeatherForecastIcon(19, false), 175);
    EXPECT_EQ(WorldClockFace(ImageId::kThemeBlack, false), 263);
}

TEST(ImagePack, EveryFlagOfTheWorldDataIsAGif)
{
    Pack pack(L"flags.dll");
    ASSERT_NE(pack.Module(), nullptr);
    // HV_FLAGS_TSV names the flag table; after its header line, each line starts with a resource
    // id and a code separated by whitespace.
    std::ifstream table(HV_FLAGS_TSV);
    ASSERT_TRUE(table.good());
    std::string line;
    std::getline(table, line); // header
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        UINT id = 0;
        std::string code;
        fields >> id >> code;
        SCOPED_TRACE(code);
        CImage flag;
        ASSERT_TRUE(flag.LoadResource(pack.Module(), id, L"GIF"));
        // Twice the 16 × 11 pictures; a few flags have shapes of their own (Switzerland
        // square, Nepal a pennant).
        EXPECT_LE(flag.Width(), 32);
        EXPECT_GE(flag.Width(), 18);
        EXPECT_GE(flag.Height(), 22);
        EXPECT_LE(flag.Height(), 24);
        ++count;
    }
    // More than 50 flags, so an empty or truncated table fails.
    EXPECT_GT(count, 50);
}

// Longitude −180 at the left edge: the Sahara, the Pacific and Antarctica where they
// belong in the 1280 × 640 map (x = (longitude + 180) × 1280 / 360, y = (90 − latitude) × 640 / 180),
// which stays a small download.
TEST(ImagePack, DayMapIsTheWholeEarthFromTheDateLine)
{
    // The file name says 640 × 320, but the picture is checked below at 1280 × 640.
    const std::wstring path = kProgram + L"Graphics/daymap_640x320.jpg";
    CImage map;
    ASSERT_TRUE(map.LoadFile(path.c_str()));
    ASSERT_EQ(map.Width(), 1280);
    ASSERT_EQ(map.Height(), 640);
    EXPECT_LT(std::filesystem::file_size(Device::ToUtf8(path)), 300u * 1024);
    auto at = [&](double longitude, double latitude) {
        // Worked: the Sahara at (10, 23) gives x = 190 × 1280 / 360 = 675 and y = 67 × 640 / 180 =
        // 238; Antarctica at latitude −85 gives y = 622.
        const int x = int((longitude + 180) * 1280 / 360), y = int((90 - latitude) * 640 / 180);
        const BYTE* p = map.Picture()->Pixels() + (y * 1280 + x) * 4;
        // Bytes come in blue, green, red order and are returned as red, green, blue.
        return std::array<int, 3> { p[2], p[1], p[0] };
    };
    const auto sahara = at(10, 23), pacific = at(-150, 0), antarctica = at(0, -85);
    EXPECT_GT(sahara[0], sahara[2] + 40) << "sand: more red than blue";
    EXPECT_GT(pacific[2], pacific[0] + 30) << "ocean: more blue than red";
    EXPECT_GT(antarctica[0] + antarctica[1] + antarctica[2], 600) << "ice";
}
