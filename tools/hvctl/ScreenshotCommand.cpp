// hvctl screenshot: runs the program headless on a chosen device with a fixed clock and
// writes its screen once the start has settled.

#include "Commands.h"

#include "CAppSettings.h"
#include "Program.h"

#include "platform/DeviceProfile.h"
#include "platform/Display.h"
#include "platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

bool ParseUtc(const std::string& text, SYSTEMTIME& utc)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s) < 5)
        return false;
    utc = SYSTEMTIME { WORD(y), WORD(mo), 0, WORD(d), WORD(h), WORD(mi), WORD(s), 0 };
    FILETIME ft {};
    return SystemTimeToFileTime(&utc, &ft);
}

}

int RunScreenshot(const Arguments& args)
{
    const auto options = { "--out", "--device", "--view", "--theme", "--use24", "--utc" };
    if (const int status = CheckArguments(args, "screenshot", options); status >= 0)
        return status;
    bool hasOut = false;
    const std::string out = Option(args, "--out", {}, &hasOut);
    const std::string device = Option(args, "--device", "pocketpc-vga");
    if (!hasOut) {
        std::fprintf(stderr, "usage: hvctl screenshot --out FILE.png [--device PROFILE] [--view N] [--theme T] "
                             "[--use24 0|1] [--utc 2026-07-01T12:00:00Z]\n");
        return 2;
    }
    if (!SelectProfile(device)) {
        std::fprintf(stderr, "hvctl: no device profile \"%s\"\n", device.c_str());
        return 2;
    }
    setenv("HORAVISTA_VIDEO", "headless", 1);
    // A device of its own, so the user's settings stay as they are.
    char pattern[] = "/tmp/hv-screenshot-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    setenv("HORAVISTA_DEVICE_DIR", pattern, 1);
    Device::ReloadRegistry();
    const wchar_t* key = L"Software\\Quillfern\\Horavista";
    Device::RegistrySetDword(HKEY_CURRENT_USER, key, L"View", DWORD(std::atoi(Option(args, "--view", "0").c_str())));
    Device::RegistrySetDword(HKEY_CURRENT_USER, key, L"Theme", DWORD(std::atoi(Option(args, "--theme", "2").c_str())));
    Device::RegistrySetDword(HKEY_CURRENT_USER, key, L"Use24", DWORD(std::atoi(Option(args, "--use24", "0").c_str())));

    SYSTEMTIME utc {};
    if (!ParseUtc(Option(args, "--utc", "2026-07-01T12:00:00Z"), utc)) {
        std::fprintf(stderr, "hvctl: --utc wants a time such as 2026-07-01T12:00:00Z\n");
        return 2;
    }
    DeviceClock::SetFixed(utc);
    DeviceClock::SetLocalBias(0);

    Device::OpenDisplay();
    ProgramRun run = StartProgram();
    bool saved = false;
    if (run.frame) {
        Device::RunUntilIdle();
        saved = Device::SaveScreenPng(out);
    }
    ShutdownProgram(run);
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    if (!saved) {
        std::fprintf(stderr, "hvctl: the program did not start, or %s could not be written\n", out.c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}
