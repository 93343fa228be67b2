// hvctl screenshot: runs the program headless on a chosen device with a fixed clock and
// writes its screen once the start has settled. The run has a device and a copy of the
// program's data of its own: it changes none of the user's settings or files.

#include "CKeyScript.h"
#include "Commands.h"

#include "CAppSettings.h"
#include "Program.h"
#include "VersionFile.h"

#include "platform/DeviceProfile.h"
#include "platform/Display.h"
#include "platform/Locale.h"
#include "platform/Module.h"
#include "platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A program folder for the run in `scratch`: links to the real folder's files and a copy of
// its data/ with the user's own files over it (where an installed program keeps them), so
// what the run saves (the place list at its end, say) lands in the copy and the user's files
// stay as they are.
bool MakeScratchProgramFolder(const std::filesystem::path& scratch)
{
    namespace fs = std::filesystem;
    const fs::path real = Device::ToUtf8(Device::ProgramFolder());
    const bool userFolder = !Device::ProgramFolderWritable();
    std::error_code error;
    fs::create_directories(scratch, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(real, error)) {
        const fs::path target = scratch / entry.path().filename();
        if (entry.path().filename() == "data")
            fs::copy(entry.path(), target, fs::copy_options::recursive, error);
        else
            fs::create_symlink(entry.path(), target, error);
        if (error)
            return false;
    }
    const fs::path data = scratch / "data";
    fs::create_directories(data, error);
    if (userFolder) {
        RetireStaleUserData();
        const fs::path user = fs::path(Device::UserDataFolder()) / "data";
        for (const fs::directory_entry& entry : fs::directory_iterator(user, error)) {
            if (entry.is_regular_file() && entry.path().extension() == ".dat")
                fs::copy_file(entry.path(), data / entry.path().filename(), fs::copy_options::overwrite_existing, error);
        }
        error.clear(); // no user folder yet: the shipped files alone
    }
    // A read-only install's copy is read-only too; the run must be able to write it.
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(data, error))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    return !error;
}

}

int RunScreenshot(const Arguments& args)
{
    const auto options = { "--out", "--device", "--lang", "--view", "--theme", "--use24", "--utc", "--keys" };
    if (const int status = CheckArguments(args, "screenshot", options); status >= 0)
        return status;
    bool hasOut = false;
    const std::string out = Option(args, "--out", {}, &hasOut);
    const std::string device = Option(args, "--device", "pocketpc-vga");
    if (!hasOut) {
        std::fprintf(stderr, "usage: hvctl screenshot --out FILE.png [--device PROFILE] [--lang LCID] [--view N] "
                             "[--theme T] [--use24 0|1] [--utc 2026-07-01T12:00:00Z]\n"
                             "       [--keys \"SoftRight Down Return text:abc tap:X,Y wait:MS ...\"]\n");
        return 2;
    }
    bool hasLang = false;
    const std::string lang = Option(args, "--lang", {}, &hasLang);
    if (hasLang) {
        // The run's UI language and locale, as HORAVISTA_LANG gives them.
        char* end = nullptr;
        const unsigned long lcid = std::strtoul(lang.c_str(), &end, 0);
        if (lang.empty() || *end || lcid == 0 || lcid > 0xFFFF) {
            std::fprintf(stderr, "hvctl: --lang wants a language identifier such as 1033 or 0x0407\n");
            return 2;
        }
        setenv("HORAVISTA_LANG", std::to_string(lcid).c_str(), 1);
        Device::SetLocale(LCID(lcid));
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
    const std::string program = std::string(pattern) + "/program/";
    if (!MakeScratchProgramFolder(program)) {
        std::fprintf(stderr, "hvctl: cannot prepare a scratch copy of the program folder in %s\n", pattern);
        return 1;
    }
    setenv("HORAVISTA_PROGRAM_DIR", program.c_str(), 1);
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

    CKeyScript keys;
    std::string error;
    if (!keys.Parse(Option(args, "--keys", ""), &error)) {
        std::fprintf(stderr, "hvctl: --keys: %s\n", error.c_str());
        return 2;
    }

    Device::OpenDisplay();
    ProgramRun run = StartProgram();
    bool saved = false;
    if (run.frame) {
        Device::RunUntilIdle();
        // The keys, then the picture from inside whatever page they opened; the quit then
        // unwinds every loop.
        keys.Start([&] {
            saved = Device::SaveScreenPng(out);
            PostQuitMessage(0);
        });
        RunMessageLoop();
        keys.Destroy();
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
