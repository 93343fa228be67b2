/*
 * Checks the length-scaling helpers against a table of sizes, densities and editions, then the
 * device wrappers under one selected profile, then the width threshold for high resolution.
 */
#include "DeviceFlags.h"
#include "Scale.h"

#include "platform/DeviceProfile.h"

#include <gtest/gtest.h>

TEST(Scale, LengthsFollowTheDensityAndTheEdition)
{
    struct Row {
        int n, dpi;
        bool pocketPC;
        int x, y;
    };
    // Expected y is n × dpi / 96 rounded half away from zero, e.g. 200 at 131 dpi is 272.9, so
    // 273. Expected x follows the same rule only when pocketPC is true.
    const Row rows[] = {
        { 25, 96, true, 25, 25 },
        { 25, 192, true, 50, 50 },
        { 200, 131, false, 200, 273 },  // phone edition: x unscaled at any density
        { 200, 192, false, 200, 400 },
        { 3, 131, true, 4, 4 },         // 4.09 → 4
        { 1, 144, true, 2, 2 },         // 1.5 → 2, half away from zero
        { -1, 144, true, -2, -2 },      // −1.5 → −2
        { -3, 131, false, -3, -4 },
        { 0, 192, true, 0, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.n << " at " << r.dpi << " dpi, pocketPC " << r.pocketPC);
        EXPECT_EQ(ScaleLengthX(r.n, r.dpi, r.pocketPC), r.x);
        EXPECT_EQ(ScaleLength(r.n, r.dpi), r.y);
    }
}

// The device is read once per process, so one test reads it through the wrappers.
TEST(Scale, PhoneEditionDevice)
{
    // The profile is selected before any wrapper runs, and a false return stops the test.
    ASSERT_TRUE(SelectProfile("smartphone-qvga"));
    EXPECT_FALSE(IsPocketPC());
    EXPECT_FALSE(IsHiRes());
    // 200 stays 200 because this profile is not a Pocket PC, as in the table's phone-edition rows.
    EXPECT_EQ(ScaleX(200), 200);
    EXPECT_EQ(ScaleY(25), 34); // 25 × 131 / 96 = 34.1
}

TEST(Scale, HighResolutionStartsAt480PixelsWide)
{
    // 479 and 480 bracket the threshold, so widths from 480 up count as high resolution.
    EXPECT_FALSE(IsHiResWidth(240));
    EXPECT_FALSE(IsHiResWidth(479));
    EXPECT_TRUE(IsHiResWidth(480));
    EXPECT_TRUE(IsHiResWidth(640));
}
