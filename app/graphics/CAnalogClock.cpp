// The only file of the program that includes Anti-Grain Geometry.
#include "CAnalogClock.h"

#include "DeviceFlags.h"

#include <agg_basics.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgb.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cmath>

// Takes its widths and dot size from the device's resolution flag.
CAnalogClock::CAnalogClock() : CAnalogClock(IsHiRes()) {}

CAnalogClock::CAnalogClock(bool hiRes)
    : m_hourWidth(hiRes ? 6.0 : 3.0)
    , m_minuteWidth(hiRes ? 6.0 : 3.0)
    , m_secondWidth(hiRes ? 2.5 : 1.5)
    , m_counterweightWidth(hiRes ? 5.0 : 3.5)
    , m_dotRadius(hiRes ? 7.0 : 4.0)
{
    // Starts from the local time, so a clock rendered before any SetTime shows the present.
    GetLocalTime(&m_time);
}

void CAnalogClock::SetBackground(const CBitmapBuffer* background)
{
    // Borrowed, not owned. Dropping the target makes the next Render recreate it at the new face's
    // size and depth; an 80 × 64 face gives centre (40, 32) and radius 32.
    m_background = background;
    m_target.Destroy();
    if (!background || background->IsEmpty()) {
        // With no face the geometry is zeroed, and Render refuses to draw.
        m_centreX = m_centreY = m_radius = 0;
        return;
    }
    m_centreX = background->Width() / 2;
    m_centreY = background->Height() / 2;
    m_radius = background->Height() / 2;
}

void CAnalogClock::SetTime(const SYSTEMTIME& time)
{
    // Locked because SetTime may run on another thread while Render reads the time.
    std::lock_guard<std::mutex> hold(m_timeLock);
    m_time = time;
}

SYSTEMTIME CAnalogClock::Time() const
{
    std::lock_guard<std::mutex> hold(m_timeLock);
    return m_time;
}

void CAnalogClock::AddSecond()
{
    {
        std::lock_guard<std::mutex> hold(m_timeLock);
        FILETIME ft {};
        // Through file time so that 23:59:59 on 31 Dec becomes 00:00:00 on 1 Jan.
        if (SystemTimeToFileTime(&m_time, &ft)) {
            // FILETIME counts 100-ns steps, so one second is 10 000 000. When the first conversion
            // fails, the time is left as it was.
            const FILETIME next = UInt64ToFileTime(FileTimeToUInt64(ft) + 10'000'000ull);
            FileTimeToSystemTime(&next, &m_time);
        }
    }
    // Called after the lock's scope has ended: Render locks m_timeLock again through Time(), and
    // std::mutex is not recursive.
    Render();
}

CAnalogClock::Line CAnalogClock::HandLine(int centreX, int centreY, int radius, int position, int length, int tail)
{
    constexpr double kPi = 3.14159265358979323846;
    // position % 60 maps 60 back to twelve o'clock; at 6° a step, position 30 is 180°.
    const double angle = (position % 60) * 6.0 * kPi / 180.0;
    // Screen y grows downwards: twelve o'clock is (0, −1), three o'clock (1, 0).
    const double vx = std::sin(angle), vy = -std::cos(angle);
    // Integer percent, truncated: radius 32, length 72, tail 20 give front 23 and back 6, so at
    // position 30 around centre (32, 32) the hand runs from (32, 26) to (32, 55).
    const int front = radius * length / 100, back = radius * tail / 100;
    return Line { centreX - int(std::lround(back * vx)), centreY - int(std::lround(back * vy)),
                  centreX + int(std::lround(front * vx)), centreY + int(std::lround(front * vy)) };
}

namespace {

struct Stroke {
    CAnalogClock::Line line;
    double width;
    CAnalogClock::Colour colour;
};

template<typename PixelFormat>
void Paint(agg::rendering_buffer& buffer, const Stroke* strokes, int count, double dotX, double dotY,
           double dotRadius, CAnalogClock::Colour dotColour)
{
    PixelFormat pixels(buffer);
    agg::renderer_base<PixelFormat> base(pixels);
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    auto colour = [](CAnalogClock::Colour c) { return agg::rgba8(c.red, c.green, c.blue, c.alpha); };

    // Shapes are filled in array order and the dot last, so later shapes cover earlier ones where
    // they overlap.
    for (int i = 0; i < count; ++i) {
        const Stroke& s = strokes[i];
        agg::path_storage path;
        path.move_to(s.line.x0, s.line.y0);
        path.line_to(s.line.x1, s.line.y1);
        // The stroke widens the two-point path into a filled outline with round ends.
        agg::conv_stroke<agg::path_storage> outline(path);
        outline.width(s.width);
        outline.line_cap(agg::round_cap);
        // Reset so that each fill covers only this stroke's outline and not the ones before it.
        rasterizer.reset();
        rasterizer.add_path(outline);
        agg::render_scanlines_aa_solid(rasterizer, scanline, base, colour(s.colour));
    }
    if (dotRadius > 0.0) {
        // The circle is approximated by a 32-step polygon.
        agg::ellipse dot(dotX, dotY, dotRadius, dotRadius, 32);
        rasterizer.reset();
        rasterizer.add_path(dot);
        agg::render_scanlines_aa_solid(rasterizer, scanline, base, colour(dotColour));
    }
}

}

bool CAnalogClock::Render()
{
    if (!m_background || m_background->IsEmpty())
        return false;
    const int width = m_background->Width(), height = m_background->Height();
    // Alpha is kept only for a 32-bit face section. A compatible bitmap also reports 32 bits but
    // has no pixel pointer, so its target is 24-bit.
    const bool withAlpha = m_background->IsDib() && m_background->BitsPerPixel() == 32;
    // Recreated on first use, after SetBackground, or when size or depth no longer match the face.
    // A failed creation leaves the target empty and makes Render return false.
    if (m_target.IsEmpty() || m_target.Width() != width || m_target.Height() != height
        || (m_target.BitsPerPixel() == 32) != withAlpha) {
        if (!(withAlpha ? m_target.CreateDib32(width, height) : m_target.CreateDib24(width, height)))
            return false;
    }
    // The face: between two 32-bit sections BitBlt carries alpha, so the target becomes an
    // exact copy (the same as clearing it and blending the face over it).
    BitBlt(m_target.Dc(), 0, 0, width, height, m_background->Dc(), 0, 0, SRCCOPY);

    // One snapshot, so that all hands agree even if SetTime runs in the meantime.
    const SYSTEMTIME now = Time();
    // Room for hour, minute, second and counterweight, the most that can be added.
    Stroke strokes[4];
    int count = 0;
    strokes[count++] = { HandLine(m_centreX, m_centreY, m_radius, HourPosition(now.wHour, now.wMinute), m_hourLength, m_hourTail),
                         m_hourWidth, m_hourColour };
    strokes[count++] = { HandLine(m_centreX, m_centreY, m_radius, now.wMinute, m_minuteLength, m_minuteTail),
                         m_minuteWidth, m_minuteColour };
    // A zero second width also drops the counterweight, whatever its own width.
    if (m_secondWidth != 0.0) {
        const Line second = HandLine(m_centreX, m_centreY, m_radius, now.wSecond, m_secondLength, m_secondTail);
        strokes[count++] = { second, m_secondWidth, m_secondColour };
        if (m_counterweightWidth != 0.0) {
            // From the tail's end to twice the tail's distance behind the centre.
            const Line weight { second.x0, second.y0, 2 * second.x0 - m_centreX, 2 * second.y0 - m_centreY };
            strokes[count++] = { weight, m_counterweightWidth, m_secondColour };
        }
    }

    // AGG's row 0 is the top; a negative stride walks the bottom-up section from its
    // last row in memory.
    agg::rendering_buffer buffer(m_target.Row(height - 1), unsigned(width), unsigned(height), -m_target.Stride());
    // The premultiplied format matches how the 32-bit section stores its pixels. The centre dot
    // takes the hour hand's colour.
    if (withAlpha)
        Paint<agg::pixfmt_bgra32_pre>(buffer, strokes, count, m_centreX, m_centreY, m_dotRadius, m_hourColour);
    else
        Paint<agg::pixfmt_bgr24>(buffer, strokes, count, m_centreX, m_centreY, m_dotRadius, m_hourColour);
    return true;
}

bool CAnalogClock::Draw(HDC dc, int x, int y, bool renderFirst)
{
    // With renderFirst false, the last rendered target is shown as it stands; it stays empty, and
    // Blit fails, until a Render has succeeded.
    if (renderFirst && !Render())
        return false;
    return m_target.Blit(dc, x, y);
}
