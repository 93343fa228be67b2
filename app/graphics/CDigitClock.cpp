/*
 * Cuts a time into cells of the strip. Layout turns hour and minute into a source x, a width and a
 * destination x per cell, and Draw copies those cells one by one, leaving out the magenta key. The
 * constants are high-resolution strip positions, and Layout and Width halve them on low-resolution
 * screens.
 */
#include "CDigitClock.h"

namespace {

// High-resolution strip positions; the low-resolution strip has every number halved.
constexpr int kDigitWidth = 14;
constexpr int kBlankX = 140;
constexpr int kAmX = 154;
constexpr int kPmX = 176;
constexpr int kAmPmWidth = 22;
constexpr int kSeparatorX = 198;
constexpr int kBlankSeparatorX = 200;
constexpr int kSeparatorWidth = 2;
constexpr int kDst[6] = { 0, 16, 32, 36, 52, 68 };
constexpr int kTotalWidth = 90;

}

CDigitClock::Cells CDigitClock::Layout(int hour, int minute, bool use24, bool separator, bool hiRes)
{
    int shown = hour;
    // Only hours above 12 are shifted; 12 stays 12 and 0 stays 0.
    if (!use24 && hour > 12)
        shown = hour - 12; // 13 → 1 ... 23 → 11; 0 and 12 stay
    const int div = hiRes ? 1 : 2;
    // Digit d starts at d × 14 on the strip: 7 starts at 98, or at 49 at low resolution, where
    // each digit is 7 wide.
    auto digit = [&](int d, int slot) { return Cell { d * kDigitWidth / div, kDigitWidth / div, kDst[slot] / div }; };

    Cells cells {};
    // Hours below 10 take the blank digit in the tens slot, so 9:05 draws blank, 9.
    cells.cell[0] = shown < 10 ? Cell { kBlankX / div, kDigitWidth / div, kDst[0] / div } : digit(shown / 10, 0);
    cells.cell[1] = digit(shown % 10, 1);
    cells.cell[2] = Cell { (separator ? kSeparatorX : kBlankSeparatorX) / div, kSeparatorWidth / div, kDst[2] / div };
    cells.cell[3] = digit(minute / 10, 3);
    cells.cell[4] = digit(minute % 10, 4);
    cells.count = 5;
    if (!use24) {
        // AM or PM follows the 24-hour value, not the shown one: 12 is PM and 0 is AM.
        cells.cell[5] = Cell { (hour < 12 ? kAmX : kPmX) / div, kAmPmWidth / div, kDst[5] / div };
        cells.count = 6;
    }
    return cells;
}

int CDigitClock::Width() const
{
    // Without the AM/PM cell the clock is 90 − 22 = 68 wide; halving gives 45 or 34.
    const int width = m_use24 ? kTotalWidth - kAmPmWidth : kTotalWidth;
    return m_hiRes ? width : width / 2;
}

void CDigitClock::Draw(HDC dc, const SYSTEMTIME& time, int x, int y) const
{
    Draw(dc, time.wHour, time.wMinute, x, y);
}

void CDigitClock::Draw(HDC dc, int hour, int minute, int x, int y) const
{
    // An hour or minute outside its range draws nothing, as does a missing or empty strip.
    if (!m_strip || m_strip->IsEmpty() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    const Cells cells = Layout(hour, minute, m_use24, m_separator, m_hiRes);
    const int height = Height();
    for (int i = 0; i < cells.count; ++i) {
        const Cell& c = cells.cell[std::size_t(i)];
        TransparentBlt(dc, x + c.dstX, y, c.width, height, m_strip->Dc(), c.srcX, 0, c.width, height,
                       kTransparentKey);
    }
}
