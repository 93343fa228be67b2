/*
 * Starts and stops the program around its message loop. StartProgram hands over the resource pack
 * and reads the program's name, which is both the single-instance mutex name and the frame's
 * window class. It then sets up COM, the language and image libraries, keypad registration and the
 * shell, and finally creates and shows the frame. The libraries are published through setters such
 * as SetResourceInstance and SetImageLibrary. ShutdownProgram releases all of it, with the frame
 * first and the mutex last.
 */
#include "Program.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"

#include "CAppFonts.h"
#include "DeviceFlags.h"
#include "ProgramResources.h"
#include "ResourceIds.h"

#include "platform/Com.h"
#include "platform/Locale.h"
#include "platform/Module.h"
#include "platform/Process.h"
#include "platform/Threads.h"
#include "platform/Shell.h"
#include "platform/System.h"

#include <cwchar>

namespace {

// The keypad input method, registered on the touch-screen edition of 5.2 and later.
bool CallKeypad(const char* entry)
{
    OSVERSIONINFOW version {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version) || version.dwMajorVersion < 5 || version.dwMinorVersion < 2)
        return false;
    HMODULE keypad = LoadLibraryW(L"Windows/Digitpane.dll");
    if (!keypad)
        return false; // a missing keypad is skipped silently
    // The entry name is converted from UTF-8 for GetProcAddressW. The library is freed right after
    // the one call, so it stays loaded only while the entry runs.
    const auto call = reinterpret_cast<LPFNREGISTER>(GetProcAddressW(keypad, Device::FromUtf8(entry).c_str()));
    const bool ok = call && SUCCEEDED(call());
    FreeLibrary(keypad);
    return ok;
}

HMODULE LoadLanguage(WORD language)
{
    WCHAR name[64];
    // The language is written as four upper-case hex digits, so 1031 gives "Horavista.0407.mui".
    // It is loaded as a data file: only its resources are read and none of its code runs.
    std::swprintf(name, 64, L"Horavista.%.4X.mui", unsigned(language));
    const std::wstring path = Device::ProgramPath(name);
    return path.empty() ? nullptr : LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

}

int CheckSingleInstance(const std::wstring& name, HANDLE& mutex)
{
    // Up to 25 attempts. An attempt where the mutex exists but its frame isn't found yet, for
    // example while the other instance is still starting, waits 100 ms before the next one.
    for (int attempt = 0; attempt < 25; ++attempt) {
        HANDLE handle = CreateMutexW(nullptr, FALSE, name.c_str());
        if (!handle)
            return GetLastError() == DWORD(ERROR_INVALID_HANDLE) ? int(E_INVALIDARG) : int(E_FAIL);
        // A mutex that did not exist before makes this the first instance, and its handle is kept
        // for the life of the run.
        if (GetLastError() != DWORD(ERROR_ALREADY_EXISTS)) {
            mutex = handle;
            return 0;
        }
        // The handle of an existing mutex is not needed, because only the first instance holds
        // one.
        CloseHandle(handle);
        // The other instance's frame has the program's name as its class.
        HWND other = FindWindowW(name.c_str(), nullptr);
        if (!other) {
            Sleep(100);
            continue;
        }
        // If the other frame can't be brought forward, the next attempt tries again without
        // waiting.
        if (SetForegroundWindow(other))
            return 1;
    }
    return 0; // no answer in time: start as if alone
}

WORD LanguageFallback(WORD language)
{
    // Each case group steps by 1024, so its members share the same low ten bits and differ only
    // above them (3079 = 3 × 1024 + 7). Each group answers one fixed member, and every other value
    // answers 1033.
    switch (language) {
    case 1031: case 2055: case 3079: case 4103: case 5127:
        return 1031;
    case 1034: case 2058: case 3082: case 4106: case 5130: case 6154: case 7178: case 8202: case 9226: case 10250:
    case 11274: case 12298: case 13322: case 14346: case 15370: case 16394: case 17418: case 18442: case 19466:
    case 20490:
        return 3082;
    case 1036: case 2060: case 3084: case 4108: case 5132: case 6156:
        return 1036;
    case 1040: case 2064:
        return 1040;
    case 1028: case 2052: case 3076: case 4100: case 5124:
        return 2052;
    default:
        return 1033;
    }
}

HMODULE LoadLanguageLibrary(WORD language)
{
    HMODULE library = LoadLanguage(language);
    // For 1049 this tries Horavista.0419.mui and then 1033's Horavista.0409.mui. For a language
    // that is its own fallback, such as 1031, the same file is tried twice.
    return library ? library : LoadLanguage(LanguageFallback(language));
}

ProgramRun StartProgram()
{
    ProgramRun run;
    std::size_t packSize = 0;
    const unsigned char* pack = ProgramResourcePack(&packSize);
    // The pack goes in first so the program's name below can be read from it.
    Device::SetProgramResources(pack, packSize);

    // The program's name, from its own resources: the mutex's name and the frame's class.
    WCHAR name[260] = {};
    if (LoadStringW(nullptr, IDS_PROGRAM_NAME, name, 260) <= 0) {
        run.exitCode = int(E_FAIL);
        return run;
    }
    const std::wstring className = name;
    // A nonzero code (1 or an error) returns with no frame, and main then skips the message loop.
    run.exitCode = CheckSingleInstance(className, run.instanceMutex);
    if (run.exitCode != 0)
        return run;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);

    // The result may be null, and the program's own resources are used then.
    run.language = LoadLanguageLibrary(WORD(GetUserDefaultUILanguage()));
    SetResourceInstance(run.language);

    // Registration is remembered so ShutdownProgram unregisters only what was registered here.
    if (IsPocketPC())
        run.registeredKeypad = CallKeypad("DllRegisterServer");
    SetImageLibrary(LoadLibraryExW(Device::ProgramPath(L"graphics.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));

    Device::StartShell();
    // The class carries the same name that CheckSingleInstance looks for with FindWindowW in a
    // later instance.
    CMainFrame::RegisterFrameClass(className.c_str());
    run.frame = std::make_unique<CMainFrame>();
    if (!run.frame->Create(className.c_str())) {
        run.frame.reset();
        return run;
    }
    ShowWindow(run.frame->Handle(), SW_SHOW);
    SetForegroundWindow(run.frame->Handle());
    return run;
}

int RunMessageLoop()
{
    MSG msg {};
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // GetMessageW returns zero on the quit message, whose wParam carries the exit code.
    return int(msg.wParam);
}

void ShutdownProgram(ProgramRun& run)
{
    // The frame goes before the settings, fonts and libraries it was built with are released.
    run.frame.reset();
    if (HMODULE flags = FlagLibrary()) {
        FreeLibrary(flags);
        SetFlagLibrary(nullptr);
    }
    CAppSettings::DestroyInstance();
    CAppFonts::Destroy();
    if (run.registeredKeypad)
        CallKeypad("DllUnregisterServer");
    if (HMODULE images = ImageLibrary()) {
        FreeLibrary(images);
        SetImageLibrary(nullptr);
    }
    if (run.language)
        FreeLibrary(run.language);
    SetResourceInstance(nullptr);
    SetMainFrame(nullptr);
    Device::StopShell();
    CoUninitialize();
    // The mutex is closed last, so a new instance counts as first only after everything here is
    // down.
    if (run.instanceMutex)
        CloseHandle(run.instanceMutex);
    run.instanceMutex = nullptr;
}
