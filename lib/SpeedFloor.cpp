/*
 * Enforces a minimum transfer rate. BeforeRead limits each read's receive time-out to what remains
 * of the window, and Received restarts the window once the floor is reached.
 */
#include "SpeedFloor.h"

CSpeedFloor::CSpeedFloor(DWORD bytes, DWORD windowMs)
    : m_floor(bytes)
    , m_window(windowMs)
    , m_start(Clock::now())
{
}

bool CSpeedFloor::BeforeRead(HINTERNET request)
{
    if (m_window.count() == 0)
        return true;
    const auto left = m_window - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start);
    if (left.count() <= 0)
        return false;
    const DWORD ms = DWORD(left.count());
    return InternetSetOptionW(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms) != FALSE;
}

void CSpeedFloor::Received(DWORD count)
{
    m_bytes += count;
    // Bytes past the floor are dropped at the reset and do not count toward the next window.
    if (m_bytes >= m_floor) {
        m_start = Clock::now();
        m_bytes = 0;
    }
}
