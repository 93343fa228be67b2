// The device in forty lines of program: a window that shows the time, follows the stylus
// and closes on Back. On a desktop it opens an SDL window; headless (or with --png) it runs a
// few clock ticks on a fixed clock and writes the screen to a PNG.
//
//   device-demo                       an SDL window when there is a display
//   device-demo --quit-after 1500     the same, closing itself after 1.5 s (a smoke test)
//   device-demo --png demo.png        headless: three ticks, then the screenshot

#include "platform/CWindow.h"
#include "platform/Clock.h"
#include "platform/DeviceProfile.h"
#include "platform/Display.h"
#include "platform/Text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr UINT_PTR kQuitTimer = 2;

class CDemoWindow final : public CWindow {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_CREATE: SetTimer(Handle(), 1, 1000, nullptr); return 0;
        case WM_TIMER:
            if (wParam == kQuitTimer)
                DestroyWindow(Handle());
            else
                InvalidateRect(Handle(), nullptr, TRUE);
            return 0;
        case WM_LBUTTONDOWN: m_marker = POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }; InvalidateRect(Handle(), nullptr, TRUE); return 0;
        case WM_KEYUP: if (wParam == VK_ESCAPE) DestroyWindow(Handle()); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        case WM_PAINT: return OnPaint();
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }

private:
    LRESULT OnPaint()
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT client;
        GetClientRect(Handle(), &client);
        SYSTEMTIME now;
        GetLocalTime(&now);
        wchar_t text[64];
        std::swprintf(text, 64, L"Horavista\n%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawTextW(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        HBRUSH marker = CreateSolidBrush(RGB(255, 160, 0));
        const RECT dot { m_marker.x - 6, m_marker.y - 6, m_marker.x + 6, m_marker.y + 6 };
        FillRect(dc, &dot, marker);
        DeleteObject(marker);
        EndPaint(Handle(), &paint);
        return 0;
    }

    POINT m_marker { 40, 40 };
};

}

int main(int argc, char** argv)
{
    const char* png = argc == 3 && std::strcmp(argv[1], "--png") == 0 ? argv[2] : nullptr;
    const UINT quitAfter = argc == 3 && std::strcmp(argv[1], "--quit-after") == 0 ? UINT(std::atoi(argv[2])) : 0;
    if (png)
        setenv("HORAVISTA_VIDEO", "headless", 1);
    const std::string backend = Device::OpenDisplay();
    std::printf("back-end: %s\n", backend.c_str());
    std::fflush(stdout);
    const DeviceProfile& profile = CurrentProfile();

    CWindow::RegisterWindowClass(L"DeviceDemo", CreateSolidBrush(RGB(20, 40, 90)));
    CDemoWindow window;
    window.Create(L"DeviceDemo", L"Device demo", WS_VISIBLE, RECT { 0, 0, profile.width, profile.height });
    SetForegroundWindow(window.Handle());

    if (backend == "headless") {
        SYSTEMTIME start {};
        start.wYear = 2026, start.wMonth = 12, start.wDay = 13, start.wHour = 10, start.wMinute = 9;
        DeviceClock::SetFixed(start);
        DeviceClock::SetLocalBias(0);
        for (int tick = 0; tick < 3; ++tick) {
            DeviceClock::Advance(1000);
            Device::RunUntilIdle();
        }
        Device::Tap(profile.width / 4, profile.height / 4);
        Device::RunUntilIdle();
        const bool saved = Device::SaveScreenPng(png ? png : "device-demo.png");
        std::printf("headless: %s\n", saved ? (png ? png : "device-demo.png") : "could not write the screenshot");
        window.Destroy();
        UnregisterClassW(L"DeviceDemo", nullptr);
        return saved ? 0 : 1;
    }
    if (quitAfter)
        SetTimer(window.Handle(), kQuitTimer, quitAfter, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    UnregisterClassW(L"DeviceDemo", nullptr);
    Device::CloseDisplay();
    return 0;
}
