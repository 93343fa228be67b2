#pragma once
// Draws a time ("12:05 PM") as cells cut from one digit strip image: ten digits, a blank
// digit, "AM", "PM", the separator and a blank separator, on the magenta key.
//
// Strip geometry, high resolution (low resolution is every number halved; cells 13 high):
//   x 0..139 digits 0-9 (14 wide) | 140 blank | 154 "AM" (22) | 176 "PM" | 198 ":" (2) |
//   200 blank ":" ; cells 26 high, 202 wide in all.
// Drawn: hour tens at 0, hour units 16, separator 32, minute tens 36, minute units 52,
// AM/PM 68; 90 wide with AM/PM, 68 without.
//
// For the window thread. The strip is borrowed and must outlive the clock.

#include "CBitmapBuffer.h"

#include "platform/Clock.h"

#include <array>

class CDigitClock {
public:
    // One cell of a drawn time: taken from strip x `srcX`, `width` wide, drawn at `dstX`
    // from the clock's left edge.
    struct Cell {
        int srcX;
        int width;
        int dstX;
    };
    // The cells of hour [0, 23] and minute [0, 59]: 5 in 24-hour mode, 6 with AM/PM.
    // 12-hour mode shows hours 13-23 as 1-11, keeps 0 and 12, and adds AM for 0-11, PM for
    // 12-23: 13:05 → blank, 1, :, 0, 5, PM; 00:30 → blank, 0, :, 3, 0, AM.
    struct Cells {
        std::array<Cell, 6> cell;
        int count;
    };
    static Cells Layout(int hour, int minute, bool use24, bool separator, bool hiRes);

    static constexpr int kStripWidthHi = 202;
    static constexpr int kStripWidthLo = 101;
    static constexpr int kCellHeightHi = 26;
    static constexpr int kCellHeightLo = 13;

    CDigitClock(const CBitmapBuffer* strip, bool hiRes) : m_strip(strip), m_hiRes(hiRes) {}

    void SetStrip(const CBitmapBuffer* strip) { m_strip = strip; }
    void SetUse24(bool use24) { m_use24 = use24; }
    // Off draws the blank separator in place of ":" (on by default).
    void SetSeparator(bool on) { m_separator = on; }

    // The time's hour and minute with the top-left at (x, y), each cell drawn without its
    // magenta pixels. Draws nothing while the strip is empty.
    void Draw(HDC dc, const SYSTEMTIME& time, int x, int y) const;
    void Draw(HDC dc, int hour, int minute, int x, int y) const;

    // 90 / 45 with AM/PM, 68 / 34 in 24-hour mode (high / low resolution).
    int Width() const;
    int Height() const { return m_hiRes ? kCellHeightHi : kCellHeightLo; }

private:
    const CBitmapBuffer* m_strip;
    bool m_hiRes;
    bool m_use24 { false };
    bool m_separator { true };
};
