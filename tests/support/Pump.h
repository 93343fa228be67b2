#pragma once
// Waiting on the window thread while a library job works: messages, the job's sent ones
// too, are handled until a condition holds.

#include "platform/Threads.h"
#include "platform/Windows.h"

#include <chrono>
#include <functional>

// Handles messages until `done` holds, at most `ms` milliseconds; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 10'000)
{
    HANDLE tick = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    MSG msg {};
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        WaitForSingleObject(tick, 5); // sent messages are handled while waiting
    }
    CloseHandle(tick);
    return done();
}
