#include "CAnalogClock.h"

#include "../platform/TinyBitmap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

SYSTEMTIME At(int hour, int minute, int second)
{
    SYSTEMTIME t {};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 29;
    t.wHour = WORD(hour);
    t.wMinute = WORD(minute);
    t.wSecond = WORD(second);
    return t;
}

// Brightness [0, 255] of the target's pixel (x, y): the green channel.
int Lit(const CBitmapBuffer& target, int x, int y)
{
    const int bytes = target.BitsPerPixel() / 8;
    return target.Row(y)[x * bytes + 1];
}

// The point at `fraction` of the radius from the centre towards position p [0, 59].
POINT Along(const CAnalogClock& clock, int p, double fraction)
{
    const double a = p * 6.0 * 3.14159265358979323846 / 180.0;
    const double r = clock.Radius() * fraction;
    return POINT { LONG(std::floor(clock.CentreX() + r * std::sin(a))), LONG(std::floor(clock.CentreY() - r * std::cos(a))) };
}

// A black 64 × 64 face; hands without tails so that each lights one direction only.
class ClockTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_face.CreateDib24(64, 64));
        m_clock.SetBackground(&m_face);
        m_clock.SetHourLength(50, 0);
        m_clock.SetMinuteLength(72, 0);
        m_clock.SetSecondLength(72, 0);
        m_clock.SetCentreDot(0);
        m_clock.SetCounterweightWidth(0);
        m_clock.SetHourColour({ 255, 255, 255, 255 });
        m_clock.SetMinuteColour({ 255, 255, 255, 255 });
        m_clock.SetSecondColour({ 255, 255, 255, 255 });
    }

    CBitmapBuffer m_face;
    CAnalogClock m_clock { true };
};

}

TEST(CAnalogClockGeometry, HandEndsAndHourPosition)
{
    struct Row {
        int position, length, tail;
        CAnalogClock::Line line;
    };
    // Radius 32 around (32, 32).
    const Row rows[] = {
        { 0, 50, 0, { 32, 32, 32, 16 } },
        { 15, 50, 20, { 26, 32, 48, 32 } },  // tail 32 × 20 / 100 = 6 px
        { 30, 72, 20, { 32, 26, 32, 55 } },  // 32 × 72 / 100 = 23 px
        { 45, 72, 0, { 32, 32, 9, 32 } },
        { 50, 50, 0, { 32, 32, 18, 24 } },  // 16 px towards 300°: (−13.9, −8)
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        const CAnalogClock::Line l = CAnalogClock::HandLine(32, 32, 32, r.position, r.length, r.tail);
        EXPECT_EQ(l.x0, r.line.x0);
        EXPECT_EQ(l.y0, r.line.y0);
        EXPECT_EQ(l.x1, r.line.x1);
        EXPECT_EQ(l.y1, r.line.y1);
    }
    EXPECT_EQ(CAnalogClock::HourPosition(10, 9), 50);
    EXPECT_EQ(CAnalogClock::HourPosition(22, 59), 54);
    EXPECT_EQ(CAnalogClock::HourPosition(0, 11), 0);
    EXPECT_EQ(CAnalogClock::HourPosition(12, 12), 1);
}

TEST_F(ClockTest, BackgroundSetsCentreAndRadius)
{
    CBitmapBuffer wide;
    ASSERT_TRUE(wide.CreateDib32(40, 30));
    CAnalogClock clock(false);
    clock.SetBackground(&wide);
    EXPECT_EQ(clock.CentreX(), 20);
    EXPECT_EQ(clock.CentreY(), 15);
    EXPECT_EQ(clock.Radius(), 15);
    ASSERT_TRUE(clock.Render());
    EXPECT_EQ(clock.Target().BitsPerPixel(), 32);

    CAnalogClock unbound(false);
    EXPECT_FALSE(unbound.Render());
    TinyBitmap target(2, 2);
    EXPECT_FALSE(unbound.Draw(target.Dc(), 0, 0));
}

// Hour and minute hands at right angles: the pixels along each hand are lit, those
// along the other two directions are not.
TEST_F(ClockTest, HandsPointWhereTheTimeSays)
{
    struct Row {
        int hour, minute;
        int hourPosition;
    };
    const Row rows[] = { { 3, 0, 15 }, { 6, 45, 33 }, { 9, 30, 47 }, { 0, 15, 1 } };
    // 4 px wide: a pixel whose corner lies up to 1.9 px off a (rounded) hand is still
    // covered.
    m_clock.SetHandWidths(4.0, 4.0, 0.0);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.hour << ":" << r.minute);
        m_clock.SetTime(At(r.hour, r.minute, 0));
        ASSERT_TRUE(m_clock.Render());
        const CBitmapBuffer& t = m_clock.Target();
        for (double f : { 0.2, 0.35, 0.45 }) {
            const POINT h = Along(m_clock, r.hourPosition, f);
            EXPECT_GT(Lit(t, h.x, h.y), 200) << "hour hand at " << f;
        }
        for (double f : { 0.2, 0.45, 0.65 }) {
            const POINT m = Along(m_clock, r.minute, f);
            EXPECT_GT(Lit(t, m.x, m.y), 200) << "minute hand at " << f;
        }
        // Opposite the minute hand, and beyond the hour hand's end, stays dark.
        for (double f : { 0.3, 0.6 }) {
            const POINT o = Along(m_clock, (r.minute + 30) % 60, f);
            EXPECT_EQ(Lit(t, o.x, o.y), 0) << "behind the minute hand at " << f;
        }
        const POINT beyond = Along(m_clock, r.hourPosition, 0.65);
        EXPECT_EQ(Lit(t, beyond.x, beyond.y), 0);
    }
}

TEST_F(ClockTest, ASecondHandOfWidthZeroDrawsNothing)
{
    // 12:00:30: hour and minute point up, the second hand would point down.
    m_clock.SetTime(At(12, 0, 30));
    m_clock.SetHandWidths(3.0, 3.0, 0.0);
    m_clock.SetCounterweightWidth(4.0);
    ASSERT_TRUE(m_clock.Render());
    int lit = 0;
    for (int y = 34; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            lit += Lit(m_clock.Target(), x, y) > 0;
    EXPECT_EQ(lit, 0) << "nothing below the centre";

    m_clock.SetHandWidths(3.0, 3.0, 2.0);
    ASSERT_TRUE(m_clock.Render());
    const POINT p = Along(m_clock, 30, 0.6);
    EXPECT_GT(Lit(m_clock.Target(), p.x, p.y), 200);
}

TEST_F(ClockTest, CentreDotAndCounterweight)
{
    // Hour and minute point right, the second hand down.
    m_clock.SetTime(At(3, 15, 30));
    m_clock.SetHandWidths(1.0, 1.0, 1.0);
    m_clock.SetSecondLength(72, 20);
    m_clock.SetCounterweightWidth(4.0);
    m_clock.SetCentreDot(5.0);
    m_clock.SetHourColour({ 255, 0, 0, 255 });
    ASSERT_TRUE(m_clock.Render());
    const CBitmapBuffer& t = m_clock.Target();
    // The dot, in the hour hand's colour (BGR: red is byte 2), 3 px left of the centre.
    EXPECT_EQ(t.Row(32)[29 * 3 + 2], 255);
    EXPECT_EQ(t.Row(32)[29 * 3 + 1], 0);
    // The second hand's tail points up (6 px), the counterweight doubles it to 12 px;
    // 4 px wide, so lit 1.5 px beside the line at 10 px above the centre.
    EXPECT_GT(Lit(t, 33, 22), 200);
    EXPECT_EQ(Lit(t, 32, 17), 0) << "the counterweight ends 12 px up";
}

TEST_F(ClockTest, A32BitFaceKeepsItsTransparencyAroundTheHands)
{
    CBitmapBuffer face;
    ASSERT_TRUE(face.CreateDib32(64, 64));
    m_clock.SetBackground(&face);
    m_clock.SetTime(At(3, 0, 0));
    m_clock.SetHandWidths(3.0, 3.0, 0.0);
    ASSERT_TRUE(m_clock.Render());
    const CBitmapBuffer& t = m_clock.Target();
    EXPECT_EQ(t.Row(32)[40 * 4 + 3], 255) << "on the hour hand: opaque";
    EXPECT_EQ(t.Row(50)[10 * 4 + 3], 0) << "elsewhere: transparent";

    // Blended over blue: the hand white, the rest blue.
    TinyBitmap screen(64, 64);
    screen.Fill(0x0000FF);
    ASSERT_TRUE(m_clock.Draw(screen.Dc(), 0, 0, false));
    EXPECT_EQ(screen.At(40, 32) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(screen.At(10, 50) & 0xFFFFFF, 0x0000FFu);
}

TEST(CAnalogClockTime, AddSecondCarriesIntoTheNextYear)
{
    CAnalogClock clock(true);
    SYSTEMTIME t {};
    t.wYear = 2025;
    t.wMonth = 12;
    t.wDay = 31;
    t.wHour = 23;
    t.wMinute = 59;
    t.wSecond = 59;
    clock.SetTime(t);
    clock.AddSecond();
    const SYSTEMTIME next = clock.Time();
    EXPECT_EQ(next.wYear, 2026);
    EXPECT_EQ(next.wMonth, 1);
    EXPECT_EQ(next.wDay, 1);
    EXPECT_EQ(next.wHour, 0);
    EXPECT_EQ(next.wMinute, 0);
    EXPECT_EQ(next.wSecond, 0);
}
