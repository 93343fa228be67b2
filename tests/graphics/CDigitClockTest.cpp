/*
 * Tests CDigitClock, which cuts cells out of a digit strip bitmap and places them side by side to
 * show a time. Layout turns hour, minute, 12- or 24-hour mode, separator flag and resolution into
 * cells with a source x, destination x and width; the helpers name each cell by its source
 * position so the tests read as text. Further tests check cell places and widths at both
 * resolutions, draw from a synthetic strip with a magenta key and probe target pixels, and show
 * that an empty strip draws nothing.
 */
#include "CDigitClock.h"

#include "../platform/TinyBitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A cell by its meaning: "0"-"9", "blank", ":", "no:", "AM", "PM".
std::string Name(const CDigitClock::Cell& c, bool hiRes)
{
    // Low-resolution cells have half the high-resolution source positions and widths, so k scales
    // them back. Example: a low-resolution cell at srcX 21, width 7 becomes x 42, width 14, named
    // "3".
    const int k = hiRes ? 1 : 2;
    const int x = c.srcX * k;
    // Requiring width 14 keeps wider cells that start below 140 from being read as digits.
    if (x < 140 && c.width * k == 14)
        return std::to_string(x / 14);
    if (x == 140)
        return "blank";
    if (x == 154)
        return "AM";
    if (x == 176)
        return "PM";
    if (x == 198)
        return ":";
    if (x == 200)
        return "no:";
    // Any cell at an unexpected place shows up as "?" in the failure message.
    return "?";
}

std::vector<std::string> Names(const CDigitClock::Cells& cells, bool hiRes)
{
    std::vector<std::string> out;
    for (int i = 0; i < cells.count; ++i)
        out.push_back(Name(cells.cell[std::size_t(i)], hiRes));
    return out;
}

using V = std::vector<std::string>;

}

TEST(CDigitClock, CellsOfTwelveAndTwentyFourHourTimes)
{
    struct Row {
        int hour, minute;
        bool use24, separator;
        V cells;
    };
    // In 12-hour mode hour 0 shows as "0", not "12"; a leading zero becomes the blank cell;
    // without a separator the "no:" cell keeps its place; 24-hour rows have no AM/PM cell.
    const Row rows[] = {
        { 13, 5, false, true, { "blank", "1", ":", "0", "5", "PM" } },
        { 0, 30, false, true, { "blank", "0", ":", "3", "0", "AM" } },
        { 12, 0, false, true, { "1", "2", ":", "0", "0", "PM" } },
        { 11, 59, false, true, { "1", "1", ":", "5", "9", "AM" } },
        { 23, 59, false, false, { "1", "1", "no:", "5", "9", "PM" } },
        { 23, 59, true, true, { "2", "3", ":", "5", "9" } },
        { 0, 7, true, true, { "blank", "0", ":", "0", "7" } },
        { 9, 41, true, true, { "blank", "9", ":", "4", "1" } },
    };
    for (const Row& r : rows) {
        for (bool hiRes : { true, false }) {
            SCOPED_TRACE(testing::Message() << r.hour << ":" << r.minute << " use24 " << r.use24 << " hiRes " << hiRes);
            EXPECT_EQ(Names(CDigitClock::Layout(r.hour, r.minute, r.use24, r.separator, hiRes), hiRes), r.cells);
        }
    }
}

TEST(CDigitClock, CellPlacesAndWidths)
{
    const CDigitClock::Cells hi = CDigitClock::Layout(13, 5, false, true, true);
    // High-resolution digits are 14 wide and start 16 apart, leaving 2 px gaps; the 2 px separator
    // sits at 32, minutes at 36 and 52, AM/PM at 68 with width 22, ending at 90. Low resolution
    // halves each value.
    const int hiDst[6] = { 0, 16, 32, 36, 52, 68 }, hiWidth[6] = { 14, 14, 2, 14, 14, 22 };
    const CDigitClock::Cells lo = CDigitClock::Layout(13, 5, false, true, false);
    const int loDst[6] = { 0, 8, 16, 18, 26, 34 }, loWidth[6] = { 7, 7, 1, 7, 7, 11 };
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(hi.cell[i].dstX, hiDst[i]) << i;
        EXPECT_EQ(hi.cell[i].width, hiWidth[i]) << i;
        EXPECT_EQ(lo.cell[i].dstX, loDst[i]) << i;
        EXPECT_EQ(lo.cell[i].width, loWidth[i]) << i;
    }

    CBitmapBuffer strip;
    CDigitClock high(&strip, true), low(&strip, false);
    EXPECT_EQ(high.Width(), 90);
    EXPECT_EQ(low.Width(), 45);
    EXPECT_EQ(high.Height(), 26);
    EXPECT_EQ(low.Height(), 13);
    // Without AM/PM the width ends at 68 (34 at low resolution), where that cell would have
    // started.
    high.SetUse24(true);
    low.SetUse24(true);
    EXPECT_EQ(high.Width(), 68);
    EXPECT_EQ(low.Width(), 34);
}

// A low-resolution strip whose every cell has its own colour and a magenta last row, drawn
// at 12:09 PM over grey: each cell lands at its place and the magenta stays out.
TEST(CDigitClock, DrawsCellsFromTheStripWithTheMagentaKey)
{
    CBitmapBuffer strip;
    // Low-resolution strip layout, 13 rows high: ten digits 7 wide at 0 to 63, blank at 70, AM and
    // PM 11 wide at 77 and 88, and the two 1-pixel separators at 99 and 100.
    ASSERT_TRUE(strip.CreateDib24(101, 13));
    auto fill = [&](int x, int width, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT r { x, 0, x + width, 12 };
        FillRect(strip.Dc(), &r, brush);
        DeleteObject(brush);
    };
    fill(0, 101, RGB(255, 0, 255));
    // Digit d gets red 10 + d, so a probed red value names its digit: 0x0B is the 1, 0x13 the 9.
    for (int d = 0; d < 10; ++d)
        fill(d * 7, 7, RGB(BYTE(10 + d), 0, 0));
    fill(70, 7, RGB(0, 0, 70));  // blank
    fill(77, 11, RGB(0, 77, 0)); // AM
    fill(88, 11, RGB(0, 88, 0)); // PM
    fill(99, 1, RGB(0, 0, 99));  // separator
    fill(100, 1, RGB(0, 0, 100));
    RECT last { 0, 12, 101, 13 };
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(strip.Dc(), &last, magenta);
    DeleteObject(magenta);

    TinyBitmap target(50, 14);
    target.Fill(0x808080);
    CDigitClock clock(&strip, false);
    SYSTEMTIME time {};
    time.wHour = 12;
    time.wMinute = 9;
    // Drawn at (1, 0), so every destination x from Layout lands one pixel further right.
    clock.Draw(target.Dc(), time, 1, 0);

    struct Probe {
        int x;
        DWORD rgb;
    };
    const Probe probes[] = {
        { 1, 0x0B0000 },  { 7, 0x0B0000 },  // "1" at 0 (+1)
        { 9, 0x0C0000 },                    // "2" at 8
        { 17, 0x000063 },                   // ":" at 16
        { 18, 0x808080 },                   // the gap before the minutes
        { 19, 0x0A0000 },                   // "0" at 18
        { 27, 0x130000 },                   // "9" at 26
        { 35, 0x005800 }, { 45, 0x005800 }, // "PM" at 34, 11 wide
        { 46, 0x808080 },
    };
    for (const Probe& p : probes)
        EXPECT_EQ(target.At(p.x, 5) & 0xFFFFFF, p.rgb) << "x " << p.x;
    // The strip's magenta last row is keyed out, leaving the grey target.
    EXPECT_EQ(target.At(5, 12) & 0xFFFFFF, 0x808080u) << "magenta is not drawn";
    EXPECT_EQ(target.At(5, 13) & 0xFFFFFF, 0x808080u) << "13 rows only";
}

TEST(CDigitClock, AnEmptyStripDrawsNothing)
{
    CBitmapBuffer strip;
    CDigitClock clock(&strip, true);
    TinyBitmap target(4, 4);
    target.Fill(0x123456);
    // With no strip loaded the call leaves the target unchanged.
    clock.Draw(target.Dc(), 10, 10, 0, 0);
    EXPECT_EQ(target.At(0, 0) & 0xFFFFFF, 0x123456u);
}
