#pragma once
// The slowest body a transfer accepts: at least `bytes` in every window of `windowMs`
// milliseconds, a window starting at the first read and again whenever the last one
// filled. Each read may wait only for what is left of its window, so a server that
// trickles (one byte every few seconds) fails the transfer instead of holding it.
// Real time (not the device's clock, which tests may stop). windowMs 0: no floor.

#include "platform/Internet.h"

#include <chrono>

class CSpeedFloor {
public:
    CSpeedFloor(DWORD bytes, DWORD windowMs);

    // Gives the request's next read what is left of the window as its receive time-out.
    // False when the window is over.
    bool BeforeRead(HINTERNET request);
    void Received(DWORD count);

private:
    using Clock = std::chrono::steady_clock;

    DWORD m_floor;
    std::chrono::milliseconds m_window;
    Clock::time_point m_start;
    unsigned long m_bytes { 0 };
};
