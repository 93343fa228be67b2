/*
 * Answers system queries from the current device profile: the platform type string, fixed version
 * numbers, and the screen size and DPI. Any other action or index gives FALSE or 0.
 */
#include "platform/System.h"
#include "platform/DeviceProfile.h"

#include <cwchar>

BOOL SystemParametersInfoW(UINT action, UINT size, void* buffer, UINT)
{
    if (action != SPI_GETPLATFORMTYPE || !buffer)
        return FALSE;
    const std::wstring& type = CurrentProfile().platformType;
    const UINT chars = size / sizeof(WCHAR);
    // size is in bytes. The buffer must hold the whole string plus its terminator, so a
    // 5-character type needs room for 6 WCHARs.
    if (chars <= type.size())
        return FALSE;
    std::wmemcpy(static_cast<WCHAR*>(buffer), type.c_str(), type.size() + 1);
    return TRUE;
}

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    // Callers must set dwOSVersionInfoSize first; only the version fields and szCSDVersion are
    // written.
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW))
        return FALSE;
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 2;
    info->dwBuildNumber = 21234;
    info->dwPlatformId = 3; // the phone system family
    info->szCSDVersion[0] = L'\0';
    return TRUE;
}

int GetSystemMetrics(int index)
{
    const DeviceProfile& profile = CurrentProfile();
    switch (index) {
    case SM_CXSCREEN: return profile.width;
    case SM_CYSCREEN: return profile.height;
    default: return 0;
    }
}

int GetDeviceCaps(HDC, int index)
{
    const DeviceProfile& profile = CurrentProfile();
    switch (index) {
    case HORZRES: return profile.width;
    case VERTRES: return profile.height;
    case LOGPIXELSX:
    case LOGPIXELSY: return profile.dpi;
    default: return 0;
    }
}
