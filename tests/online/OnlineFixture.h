#pragma once
// The online pages over the page harness: the device's network forced up, the servers
// pointed at loopback, and a pump that serves the jobs' sent messages while a test waits.

#include "support/LoopbackServer.h"
#include "support/PageHarness.h"

#include "platform/Registry.h"
#include "platform/Threads.h"
#include "platform/Windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

struct OnlineFixture : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        // The device's connection is up whatever the host's routes.
        Device::RegistrySetDword(HKEY_LOCAL_MACHINE, L"System\\State\\Connectivity", L"Force", 1);
    }
    static void SetServer(const wchar_t* name, const std::wstring& base)
    {
        Device::RegistrySetString(HKEY_LOCAL_MACHINE, L"Software\\Quillfern\\Horavista", name, base);
    }
    // Handles messages (the jobs' sent ones too) until `done` holds, at most `ms`.
    static bool PumpUntil(const std::function<bool()>& done, int ms = 10'000)
    {
        HANDLE tick = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        MSG msg {};
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            WaitForSingleObject(tick, 5);
        }
        CloseHandle(tick);
        return done();
    }
};
