#pragma once
// The stopwatch's arithmetic: the elapsed milliseconds summed from tick-count samples (so a
// change of the wall clock never moves it, and the count's wrap after 49.7 days is harmless),
// the laps taken, and the "hh:mm:ss:cc" text. No window, no clock of its own: every call
// gets the tick count.
//
//     CStopwatch watch;
//     watch.Start(1000);
//     watch.Sample(3'724'450);                    // 3 723 450 ms
//     StopwatchText(watch.Current());             // L"01:02:03:45"

#include "platform/Types.h"

#include <string>
#include <vector>

struct StopwatchTime {
    int hours { 0 };      // not limited to 99
    int minutes { 0 };    // [0, 59]
    int seconds { 0 };    // [0, 59]
    int hundredths { 0 }; // [0, 99]
};

// 3 723 450 → 1 h 2 min 3 s 45; 360 000 000 → 100 h.
StopwatchTime SplitTime(DWORD milliseconds);
// "%.2d:%.2d:%.2d:%.2d": L"01:02:03:45", L"100:00:00:00".
std::wstring StopwatchText(const StopwatchTime& time);

struct LapRecord {
    std::wstring total; // the time at the lap
    std::wstring lap;   // the lap's own time
};

class CStopwatch {
public:
    // Stopped → running, counting on from the elapsed time.
    void Start(DWORD now);
    // Adds the time since the last sample while running.
    void Sample(DWORD now);
    // Records a lap at the last sample while running: its total and the time since the
    // previous lap.
    void Lap();
    // Running → stopped, after a last sample; with `finalLap`, a lap already taken gets a
    // last one holding the time since it.
    void Stop(DWORD now, bool finalLap);
    // Everything back to zero, laps removed; only while stopped.
    void Reset();

    bool Running() const { return m_running; }
    DWORD Elapsed() const { return m_elapsed; }
    StopwatchTime Current() const { return SplitTime(m_elapsed); }
    const std::vector<LapRecord>& Laps() const { return m_laps; }

private:
    bool m_running { false };
    DWORD m_elapsed { 0 };
    DWORD m_lastTick { 0 };
    DWORD m_lastLap { 0 };
    std::vector<LapRecord> m_laps;
};
