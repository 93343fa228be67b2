// hvctl render run as a program on the build's own program folder (its graphics.dll).

#include "ThemeColours.h"

#include "support/TempFolder.h"

#include "platform/Imaging.h"
#include "platform/Module.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int RunHvctl(const std::string& args)
{
    const std::string command = std::string("HORAVISTA_PROGRAM_DIR=") + HV_PROGRAM_DIR + " " + HVCTL_PATH + " " + args +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}

// 03:00:30 on the black theme: the hour hand (white) points right of the centre, the
// minute hand up, the (grey) second hand down; nothing is drawn left of the centre.
TEST(HvctlRender, ClockShowsTheTime)
{
    TempFolder folder;
    const std::string out = folder.Path() + "clock.png";
    ASSERT_EQ(RunHvctl("render clock --time 03:00:30 --theme 0 --hires 1 --out " + out), 0);
    auto png = Device::DecodeImageFile(Device::FromUtf8(out).c_str());
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(png->Width(), 288);
    const int c = 144;
    auto green = [&](int x, int y) { return png->Pixels()[(y * png->Width() + x) * 4 + 1]; };
    EXPECT_EQ(green(c + 50, c), 255) << "the hour hand towards three";
    EXPECT_EQ(green(c, c - 80), 255) << "the minute hand towards twelve";
    EXPECT_LT(green(c - 50, c), 60) << "the dial left of the centre";
}

TEST(HvctlRender, DigitsSheetAndUsage)
{
    TempFolder folder;
    EXPECT_EQ(RunHvctl("render digits --time 13:05 --use24 0 --out " + folder.Path() + "digits.png"), 0);
    auto digits = Device::DecodeImageFile(Device::FromUtf8(folder.Path() + "digits.png").c_str());
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->Width(), 90 + 16);
    EXPECT_EQ(RunHvctl("render sheet --out " + folder.Path() + "sheet.png"), 0);
    EXPECT_EQ(RunHvctl("render sheet --pack flags.dll --type GIF --out " + folder.Path() + "flags.png"), 0);
    EXPECT_EQ(RunHvctl("render clock --time 25:00 --out " + folder.Path() + "x.png"), 2);
    EXPECT_EQ(RunHvctl("render teapot --out " + folder.Path() + "x.png"), 2);
    EXPECT_EQ(RunHvctl("render clock"), 2);
}

// The device theme's pictures take the program's colours for the device's hue.
TEST(HvctlRender, DeviceThemeInTheProgramsColours)
{
    TempFolder folder;
    const std::string out = folder.Path() + "digits.png";
    ASSERT_EQ(RunHvctl("render digits --time 13:05 --theme 2 --out " + out), 0);
    auto png = Device::DecodeImageFile(Device::FromUtf8(out).c_str());
    ASSERT_NE(png, nullptr);
    const DWORD hue = Device::RegistryDword(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Color", L"BaseHue", 0);
    const COLORREF top = DeriveThemeColours(eDeviceTheme, HueIndex(hue))[eBackgroundStart];
    const BYTE* corner = png->Pixels(); // BGRA
    EXPECT_EQ(RGB(corner[2], corner[1], corner[0]), top);
}
