#pragma once
// What the device says about itself: platform type, system version, screen metrics.

#include "platform/Gdi.h"

// SystemParametersInfoW: the platform type text, L"PocketPC" on the touch-screen edition.
constexpr UINT SPI_GETPLATFORMTYPE = 257;
BOOL SystemParametersInfoW(UINT action, UINT size, void* buffer, UINT flags);

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
// The phone system version the device stands for: 5.2.
BOOL GetVersionExW(OSVERSIONINFOW* info);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
// The screen's size and dots per inch, whatever the context.
int GetDeviceCaps(HDC dc, int index);

// The user is still there: the device does not fall asleep for the next minute (the phone's
// idle timeout). The desktop window keeps the screensaver off that long; headless, nothing.
// For the window thread; a program calls it again while it needs the screen awake.
void SystemIdleTimerReset();
