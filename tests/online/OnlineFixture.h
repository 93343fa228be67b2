#pragma once
// The online pages over the page harness: the device's network forced up and the servers
// pointed at loopback; PumpUntil (support/Pump.h) serves the jobs' sent messages while a
// test waits.

#include "support/LoopbackServer.h"
#include "support/PageHarness.h"
#include "support/Pump.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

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
};
