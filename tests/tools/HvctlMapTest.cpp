// hvctl screenshot of the day/night map: the picture it saves shows the night of the instant.

#include "support/FixtureDatabase.h"
#include "tools/RunHvctl.h"

#include "platform/Imaging.h"
#include "platform/Module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

std::unique_ptr<Device::Image> MapShot(const FixtureFolder& folder, const std::string& utc)
{
    const std::string out = folder.Path() + utc + ".png";
    const HvctlResult shot = Hvctl("screenshot --view 1 --device pocketpc-vga --utc " + utc + " --out " + out);
    EXPECT_EQ(shot.status, 0) << shot.output;
    return Device::DecodeImageFile(Device::FromUtf8(out).c_str());
}

int Brightness(const Device::Image& image, int x, int y)
{
    const BYTE* p = image.Pixels() + (std::size_t(y) * std::size_t(image.Width()) + std::size_t(x)) * 4;
    return p[0] + p[1] + p[2];
}

}

// With no places the 840-wide map starts at longitude −180 on the left of the 480-wide
// screen: Africa (20 E) is column 466, the Pacific (150 W) column 70. Rows 200 to 360 lie
// inside the 420-high map window, away from the arrows and the time.
TEST(HvctlMap, TheScreenshotShowsTheNightOfTheInstant)
{
    FixtureFolder folder;
    std::filesystem::create_directories(folder.Path() + "Graphics");
    std::filesystem::copy_file(std::string(HV_PROGRAM_DIR) + "Graphics/daymap_640x320.jpg",
                               folder.Path() + "Graphics/daymap_640x320.jpg");
    // Noon at Greenwich: Africa in daylight, the Pacific at night; midnight the other way.
    const auto noon = MapShot(folder, "2026-06-21T12:00:00Z");
    const auto midnight = MapShot(folder, "2026-12-21T00:00:00Z");
    ASSERT_NE(noon, nullptr);
    ASSERT_NE(midnight, nullptr);
    ASSERT_EQ(noon->Width(), 480);
    constexpr int africa = 466, pacific = 70;
    for (int y = 200; y <= 360; y += 8) {
        SCOPED_TRACE(y);
        // The night keeps 135/255 of the day's light (plus 2).
        EXPECT_GT(Brightness(*noon, africa, y), 30) << "the real map";
        EXPECT_LE(Brightness(*midnight, africa, y), Brightness(*noon, africa, y) * 6 / 10 + 6);
        EXPECT_GT(Brightness(*midnight, pacific, y), 30);
        EXPECT_LE(Brightness(*noon, pacific, y), Brightness(*midnight, pacific, y) * 6 / 10 + 6);
    }
}
