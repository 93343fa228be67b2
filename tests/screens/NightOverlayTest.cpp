#include "NightOverlay.h"

#include "support/TimeValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 420;

// The night of one instant at the map size of a 640-pixel-high screen.
struct Night {
    explicit Night(const SYSTEMTIME& utc, int band = 16) : sun(SunPlaceAt(utc))
    {
        EXPECT_TRUE(overlay.CreateDib32(kWidth, kHeight));
        DrawNightOverlay(overlay, sun, band);
    }
    const BYTE* Pixel(int column, int row) const { return overlay.Row(row) + column * 4; }
    int Alpha(int column, int row) const { return Pixel(column, row)[3]; }
    // The pixel of a place, as the map's coordinates put it.
    bool Dark(double longitude, double latitude) const
    {
        const int column = std::min(int((longitude + 180) * kWidth / 360), kWidth - 1);
        const int row = std::min(int((90 - latitude) * kHeight / 180), kHeight - 1);
        return Alpha(column, row) != 0;
    }
    bool RowAllDark(int row) const
    {
        for (int x = 0; x < kWidth; ++x)
            if (Alpha(x, row) == 0)
                return false;
        return true;
    }
    bool RowAllLit(int row) const
    {
        for (int x = 0; x < kWidth; ++x)
            if (Alpha(x, row) != 0)
                return false;
        return true;
    }

    SunPlace sun;
    CBitmapBuffer overlay;
};

}

TEST(NightOverlay, TheNightFollowsTheSun)
{
    struct Point {
        double longitude, latitude;
        bool dark;
    };
    struct Row {
        const char* what;
        SYSTEMTIME utc;
        bool northPoleRowDark, southPoleRowDark;
        std::vector<Point> points;
    };
    const Row rows[] = {
        { "June solstice, noon at Greenwich", Date(2026, 6, 21, 12), false, true,
          { { 0, 0, false }, { 0, 51.5, false }, { 179, 0, true }, { -179, 0, true }, { 0, -70, true }, { 179, 75, false } } },
        { "December solstice, midnight at Greenwich", Date(2026, 12, 21, 0), true, false,
          { { 0, 0, true }, { 179, 0, false }, { -179, 0, false }, { 0, 70, true }, { 0, -75, false } } },
        // The sun stands over 90 W at 18:00 and over 90 E at 06:00: the night is on the
        // other side of the globe, not mirrored about Greenwich.
        { "June evening at Greenwich", Date(2026, 6, 21, 18), false, true,
          { { -90, 0, false }, { -60, 0, false }, { -10, 0, false }, { 10, 0, true }, { 90, 0, true }, { 120, 0, true } } },
        { "June morning at Greenwich", Date(2026, 6, 21, 6), false, true,
          { { 90, 0, false }, { 120, 0, false }, { -90, 0, true }, { -120, 0, true } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Night night(row.utc);
        EXPECT_EQ(night.RowAllDark(0), row.northPoleRowDark);
        EXPECT_EQ(night.RowAllLit(0), !row.northPoleRowDark);
        EXPECT_EQ(night.RowAllDark(kHeight - 1), row.southPoleRowDark);
        EXPECT_EQ(night.RowAllLit(kHeight - 1), !row.southPoleRowDark);
        for (const Point& p : row.points)
            EXPECT_EQ(night.Dark(p.longitude, p.latitude), p.dark) << p.longitude << ", " << p.latitude;
    }
}

TEST(NightOverlay, AtTheEquinoxTheNightSideFlipsWithTheDeclination)
{
    const Night before(Date(2026, 3, 19, 12)); // declination just below 0
    const Night after(Date(2026, 3, 21, 12));  // just above
    ASSERT_LT(before.sun.declination, 0);
    ASSERT_GT(after.sun.declination, 0);
    EXPECT_FALSE(NightIsSouth(before.sun));
    EXPECT_TRUE(NightIsSouth(after.sun));
    for (const Night* night : { &before, &after }) {
        // A boundary that is nearly two meridians, 90 degrees either side of the sun.
        for (double latitude : { -60.0, -30.0, 0.0, 30.0, 60.0 }) {
            EXPECT_FALSE(night->Dark(-80, latitude)) << latitude;
            EXPECT_TRUE(night->Dark(-100, latitude)) << latitude;
            EXPECT_FALSE(night->Dark(80, latitude)) << latitude;
            EXPECT_TRUE(night->Dark(100, latitude)) << latitude;
        }
    }
    // Under the sun, the pole whose winter it is stays dark: the north before, the south after.
    const int noon = kWidth / 2;
    EXPECT_NE(before.Alpha(noon, 0), 0);
    EXPECT_EQ(before.Alpha(noon, kHeight - 1), 0);
    EXPECT_EQ(after.Alpha(noon, 0), 0);
    EXPECT_NE(after.Alpha(noon, kHeight - 1), 0);
}

TEST(NightOverlay, TheTwilightBandDeepensStepByStep)
{
    struct Row {
        const char* what;
        SYSTEMTIME utc;
        int band;
        int firstAlpha;
        int into; // +1: the night lies below the boundary, −1: above it
    };
    const Row rows[] = {
        { "VGA band, night to the south", Date(2026, 6, 21, 12), 16, 7, +1 },
        { "QVGA band, night to the south", Date(2026, 6, 21, 12), 8, 15, +1 },
        { "VGA band, night to the north", Date(2026, 12, 21, 12), 16, 7, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Night night(row.utc, row.band);
        const int column = kWidth / 2;
        const int boundary = TerminatorRows(night.sun, kWidth, kHeight)[column];
        // Lit up to the boundary, then alpha q, 2q, ... for `band` rows, then 120.
        EXPECT_EQ(night.Alpha(column, boundary - row.into), 0);
        for (int depth = 0; depth < row.band; ++depth) {
            const BYTE* p = night.Pixel(column, boundary + depth * row.into);
            const int alpha = row.firstAlpha * (depth + 1);
            EXPECT_EQ(p[3], alpha) << depth;
            EXPECT_EQ(p[0], alpha * 5 / 255) << depth;
            EXPECT_EQ(p[1], p[0]);
            EXPECT_EQ(p[2], p[0]);
        }
        const int pole = row.into > 0 ? kHeight - 1 : 0;
        for (int y = boundary + row.band * row.into; y != pole + row.into; y += row.into) {
            const BYTE* p = night.Pixel(column, y);
            ASSERT_EQ(p[3], 120) << y;
            ASSERT_EQ(p[0], 2) << y;
        }
    }
}

TEST(NightOverlay, ComposingBlendsTheNightOverTheDayMap)
{
    // One lit column and one night column, over a white day map and over none.
    CBitmapBuffer overlay, white, composed;
    ASSERT_TRUE(overlay.CreateDib32(2, 1));
    overlay.Row(0)[4] = overlay.Row(0)[5] = overlay.Row(0)[6] = 2;
    overlay.Row(0)[7] = 120;
    ASSERT_TRUE(white.CreateDib32(2, 1));
    std::fill(white.Row(0), white.Row(0) + 8, BYTE(255));

    ASSERT_TRUE(ComposeMap(white, overlay, composed));
    EXPECT_EQ(composed.Row(0)[0], 255);
    EXPECT_EQ(composed.Row(0)[4], 2 + 135); // 2 + 255 × (255 − 120) / 255

    CBitmapBuffer none;
    ASSERT_TRUE(ComposeMap(none, overlay, composed));
    EXPECT_EQ(composed.Row(0)[0], 0) << "no day map: black";
    EXPECT_EQ(composed.Row(0)[4], 2);
    EXPECT_FALSE(ComposeMap(white, none, composed)) << "no overlay";
}
