#pragma once
// An anti-aliased analog clock: hour, minute and second hands and a centre dot drawn over a
// face picture into a target bitmap of the face's size, which is then copied or blended
// onto the screen.
//
// Hand lengths and tails are percent of the radius (half the face's height); widths are
// pixels. A 64 × 64 face at 10:09:30 with the defaults: the hour hand runs from 6.4 px
// behind the centre (32, 32) to 16 px towards 10 o'clock (position 50, 300°).
//
// SetTime may be called from any thread; everything else belongs to the window thread.
// The background is borrowed and must outlive the clock (or be unbound with nullptr).

#include "CBitmapBuffer.h"

#include "platform/Clock.h"

#include <mutex>

class CAnalogClock {
public:
    struct Colour {
        BYTE red;
        BYTE green;
        BYTE blue;
        BYTE alpha; // always 255
    };

    // Defaults: white hands; hour 50 % (tail 20 %), minute and second 72 % (tail 20 %);
    // widths hour and minute 6 / 3, second 2.5 / 1.5, counterweight 5 / 3.5, centre dot
    // radius 7 / 4 (high resolution / other screens); the device's local time now.
    explicit CAnalogClock(bool hiRes);
    CAnalogClock();

    // Binds a 24- or 32-bit face and sizes the clock by it: centre (width / 2, height / 2),
    // radius height / 2. The target is made at the next Render, 32-bit with alpha when the
    // face is a 32-bit section, else 24-bit. Null unbinds.
    void SetBackground(const CBitmapBuffer* background);
    void SetTime(const SYSTEMTIME& time);
    SYSTEMTIME Time() const;
    // One second later (minutes, hours and dates carry over), then Render.
    void AddSecond();

    // Draws the face and the hands into the target. False when no face is bound.
    bool Render();
    // The target at (x, y): blended when 32-bit, copied when 24-bit; renders first when
    // asked. False while nothing is bound.
    bool Draw(HDC dc, int x, int y, bool renderFirst = true);

    void SetHourColour(Colour c) { m_hourColour = c; }
    void SetMinuteColour(Colour c) { m_minuteColour = c; }
    void SetSecondColour(Colour c) { m_secondColour = c; }
    // Percent of the radius; a tail of 0 starts the hand at the centre.
    void SetHourLength(int length, int tail) { m_hourLength = length; m_hourTail = tail; }
    void SetMinuteLength(int length, int tail) { m_minuteLength = length; m_minuteTail = tail; }
    void SetSecondLength(int length, int tail) { m_secondLength = length; m_secondTail = tail; }
    // Pixels; a second-hand width of 0 hides the second hand, a counterweight of 0 omits it.
    void SetHandWidths(double hour, double minute, double second) { m_hourWidth = hour; m_minuteWidth = minute; m_secondWidth = second; }
    void SetCounterweightWidth(double width) { m_counterweightWidth = width; }
    // 0 draws no dot.
    void SetCentreDot(double radius) { m_dotRadius = radius; }

    const CBitmapBuffer& Target() const { return m_target; }
    int CentreX() const { return m_centreX; }
    int CentreY() const { return m_centreY; }
    int Radius() const { return m_radius; }

    // The ends of a hand at `position` [0, 59] (clockwise from twelve, 6° a step):
    // from centre − radius × tail / 100 × v to centre + radius × length / 100 × v, rounded
    // to whole pixels. Position 15, length 50, radius 32, centre (32, 32) → (48, 32).
    struct Line {
        int x0, y0, x1, y1;
    };
    static Line HandLine(int centreX, int centreY, int radius, int position, int length, int tail);
    // The hour hand's position: (hour mod 12) × 5 + minute / 12 → 10:09 gives 50.
    static int HourPosition(int hour, int minute) { return (hour % 12) * 5 + minute / 12; }

private:
    const CBitmapBuffer* m_background { nullptr };
    CBitmapBuffer m_target;
    int m_centreX { 0 };
    int m_centreY { 0 };
    int m_radius { 0 };

    Colour m_hourColour { 255, 255, 255, 255 };
    Colour m_minuteColour { 255, 255, 255, 255 };
    Colour m_secondColour { 255, 255, 255, 255 };
    int m_hourLength { 50 };
    int m_hourTail { 20 };
    int m_minuteLength { 72 };
    int m_minuteTail { 20 };
    int m_secondLength { 72 };
    int m_secondTail { 20 };
    double m_hourWidth;
    double m_minuteWidth;
    double m_secondWidth;
    double m_counterweightWidth;
    double m_dotRadius;

    mutable std::mutex m_timeLock;
    SYSTEMTIME m_time {};
};
