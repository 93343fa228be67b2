// A program that starts as a single instance the way the phone program does: a named mutex
// with its own name, and when that already exists, the running instance's window brought
// forward (its handle with the low bit set) before leaving with 1.
//
//   hv_single_instance STATUSFILE
// The first instance writes "ready" to STATUSFILE once its window exists, then "activated"
// when another process brings it forward, and exits 0 (2 after 20 s without that).

#include "platform/CWindow.h"
#include "platform/Process.h"
#include "platform/Threads.h"

#include <cstdio>
#include <string>

namespace {

const wchar_t* const kName = L"HvSingleInstanceTest";

void Status(const char* path, const char* text)
{
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", text);
        std::fclose(file);
    }
}

class CFrame final : public CWindow {
public:
    const char* statusPath { nullptr };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                Status(statusPath, "activated");
                PostQuitMessage(0);
            }
            return 0;
        case WM_TIMER: PostQuitMessage(2); return 0;
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }
};

}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 64;
    HANDLE mutex = nullptr;
    for (int attempt = 0; attempt < 25; ++attempt) {
        mutex = CreateMutexW(nullptr, FALSE, kName);
        if (!mutex)
            return 3;
        if (GetLastError() != DWORD(ERROR_ALREADY_EXISTS))
            break; // the first instance: keep the mutex while it runs
        CloseHandle(mutex);
        mutex = nullptr;
        HWND other = FindWindowW(kName, nullptr);
        if (!other) {
            Sleep(100);
            continue;
        }
        if (SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(other) | 1))) {
            Status(argv[1], "forwarded");
            return 1;
        }
    }
    CWindow::RegisterWindowClass(kName);
    CFrame frame;
    frame.statusPath = argv[1];
    if (!frame.Create(kName, L"", WS_VISIBLE, RECT { 0, 0, 100, 100 }))
        return 4;
    SetTimer(frame.Handle(), 1, 20000, nullptr);
    Status(argv[1], "ready");
    MSG msg {};
    while (GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
    frame.Destroy();
    CloseHandle(mutex);
    return int(msg.wParam);
}
