/*
 * Implements CStopwatch's sum of tick-count differences and the split into hours, minutes, seconds
 * and hundredths that both the current time and each lap use for their text.
 */
#include "CStopwatch.h"

#include <cwchar>

StopwatchTime SplitTime(DWORD milliseconds)
{
    // The divisions truncate: 90 061 234 ms gives 25 h 1 min 1 s 23, and 999 ms gives 0 s 99.
    return StopwatchTime { int(milliseconds / 3'600'000u), int(milliseconds / 60'000u % 60u),
                           int(milliseconds / 1'000u % 60u), int(milliseconds % 1'000u / 10u) };
}

std::wstring StopwatchText(const StopwatchTime& time)
{
    WCHAR text[32] = {};
    std::swprintf(text, 32, L"%.2d:%.2d:%.2d:%.2d", time.hours, time.minutes, time.seconds, time.hundredths);
    return text;
}

void CStopwatch::Start(DWORD now)
{
    if (m_running)
        return;
    // The start's tick becomes the base, so time spent stopped is never added.
    m_lastTick = now;
    m_running = true;
}

void CStopwatch::Sample(DWORD now)
{
    if (!m_running)
        return;
    // Unsigned: a tick count that wrapped since the last sample still gives the difference.
    m_elapsed += now - m_lastTick;
    m_lastTick = now;
}

void CStopwatch::Lap()
{
    if (!m_running)
        return;
    const StopwatchTime lap = SplitTime(m_elapsed - m_lastLap);
    m_lastLap = m_elapsed;
    m_laps.push_back(LapRecord { StopwatchText(Current()), StopwatchText(lap) });
}

void CStopwatch::Stop(DWORD now, bool finalLap)
{
    if (!m_running)
        return;
    Sample(now);
    if (finalLap && !m_laps.empty())
        Lap();
    m_running = false;
}

void CStopwatch::Reset()
{
    if (m_running)
        return;
    m_elapsed = m_lastTick = m_lastLap = 0;
    m_laps.clear();
}
