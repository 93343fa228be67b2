#include "platform/DeviceProfile.h"
#include "platform/System.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(System, TheDefaultDevice)
{
    WCHAR type[32] = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof type, type, 0));
    EXPECT_EQ(std::wstring(type), L"PocketPC");
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, 4, type, 0)); // too small

    OSVERSIONINFOW version {};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExW(&version));
    EXPECT_EQ(version.dwMajorVersion, 5u);
    EXPECT_EQ(version.dwMinorVersion, 2u);

    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 640);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 192);
}

TEST(System, ProfilesCoverBothEditionsAndOrientations)
{
    const auto names = ProfileNames();
    for (const char* name : { "pocketpc-qvga", "pocketpc-vga", "pocketpc-wvga", "pocketpc-square", "smartphone-qvga",
                              "pocketpc-vga-landscape", "smartphone-qvga-landscape" })
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_FALSE(SelectProfile("no-such-phone"));
}
