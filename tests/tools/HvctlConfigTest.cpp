// hvctl config on a device of the test's own.

#include "Servers.h"

#include "platform/Registry.h"

#include "support/TempFolder.h"
#include "tools/RunHvctl.h"

#include <gtest/gtest.h>

// Names such as Use24 stand for a value under the program's HKCU key, as the full-path row that
// sets Theme shows. HKLM and HKEY_LOCAL_MACHINE name the same root. "0x2" is read as hex and
// printed back in decimal.
TEST(HvctlConfig, SetValuesReadBackAndReachTheProgram)
{
    TempFolder folder;
    const struct {
        const char* set;
        const char* get;
        const char* value;
    } cases[] = {
        { "UpdateServer http://127.0.0.1:8080", "UpdateServer", "http://127.0.0.1:8080\n" },
        { "Use24 1", "Use24", "1\n" },
        { "Theme 0x2", "Theme", "2\n" },
        { "'HKCU\\Software\\Quillfern\\Horavista\\Theme' 1", "Theme", "1\n" },
        { "'HKLM\\Software\\Test\\Name' \"Zürich 2\"", "'HKLM\\Software\\Test\\Name'", "Zürich 2\n" },
        { "'HKLM\\Software\\Test\\Count' 7 --dword", "'HKEY_LOCAL_MACHINE\\Software\\Test\\Count'", "7\n" },
    };
    for (const auto& c : cases) {
        const HvctlResult set = Hvctl(std::string("config set ") + c.set);
        EXPECT_EQ(set.status, 0) << c.set << "\n" << set.output;
        const HvctlResult get = Hvctl(std::string("config get ") + c.get);
        EXPECT_EQ(get.status, 0) << c.get;
        EXPECT_EQ(get.output, c.value) << c.get;
    }
    // This is called after the separate hvctl runs and before reading in this process, so the
    // values hvctl stored are the ones read here.
    Device::ReloadRegistry();
    EXPECT_EQ(UpdateServer(), L"http://127.0.0.1:8080");
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, L"Software\\Quillfern\\Horavista", L"Use24", 0), 1u);
    // config list pads the name to a fixed column before the value.
    EXPECT_NE(Hvctl("config list").output.find("UpdateServer     http://127.0.0.1:8080"), std::string::npos);
}

TEST(HvctlConfig, RefusedKeysAndValuesChangeNothing)
{
    TempFolder folder;
    // The value is set first so that a registry file exists to compare against after each refusal.
    ASSERT_EQ(Hvctl("config set Use24 1").status, 0);
    const std::string before = folder.ReadFile("device/registry.txt");
    // Refused values are text, a negative number and 4294967296, which is one past the largest
    // 32-bit value. Refused keys are an unknown root, a path with no key under HKLM, an empty
    // value name and an unknown name. Reading a value that is not set returns 1 instead of 2.
    const struct {
        const char* args;
        int status;
    } refused[] = {
        { "config set Use24 yes", 2 },
        { "config set Use24 -1", 2 },
        { "config set Use24 4294967296", 2 },
        { "config set NoSuchName 1", 2 },
        { "config set 'HKXX\\Software\\Name' 1", 2 },
        { "config set 'HKLM\\Name' 1", 2 },
        { "config set 'HKLM\\Software\\' 1", 2 },
        { "config set Use24", 2 },
        { "config get", 2 },
        { "config remove Use24", 2 },
        { "config get UpdateServer", 1 }, // not set
        { "config set Use24 1 2", 2 },
    };
    for (const auto& r : refused) {
        const HvctlResult result = Hvctl(r.args);
        EXPECT_EQ(result.status, r.status) << r.args << "\n" << result.output;
        EXPECT_FALSE(result.output.empty()) << r.args;
        EXPECT_EQ(folder.ReadFile("device/registry.txt"), before) << r.args;
    }
}
