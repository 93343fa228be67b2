/*
 * Tests the about page: the version text built from the program's version constants, the drawn
 * title and credits, and the Web soft key that starts a browser. SetUp installs a small shell
 * script as the browser through an environment variable, and the script writes its arguments to a
 * file beside itself. Opened waits for that file to hold a full line, then removes it so the next
 * launch is read on its own. Each test runs the page inside RunPage with steps that end by closing
 * it, then checks the result code.
 */
#include "CAboutDialog.h"

#include "ProgramVersion.h"
#include "ResourceIds.h"
#include "Settings.h"

#include "support/PageHarness.h"

#include "platform/Display.h"
#include "platform/Module.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cwchar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

struct AboutPage : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        OpenShell();
        // A recorder stands for the desktop's browser: it writes the address it was given.
        folder.WriteFile("browser", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.out\"\n");
        // The page can only start the recorder if it is executable.
        chmod((folder.Path() + "browser").c_str(), 0755);
        // The last argument 1 overwrites any value already in the environment, so the page finds
        // this fixture's recorder.
        setenv("HORAVISTA_BROWSER", (folder.Path() + "browser").c_str(), 1);
    }
    void TearDown() override
    {
        // Unset before the base TearDown so no later test inherits this fixture's browser path.
        unsetenv("HORAVISTA_BROWSER");
        PageHarness::TearDown();
    }
    // What the browser was started with, once it has written it.
    std::string Opened()
    {
        const std::string out = folder.Path() + "browser.out";
        // Polls up to 200 times at 10 ms, about two seconds, because the browser runs as its own
        // process and may not have written yet. A file without the trailing newline from printf is
        // still being written, so the loop keeps waiting. Removing the file makes the next call
        // wait for the next launch instead of reading the old address.
        for (int i = 0; i < 200; ++i) {
            std::ifstream file(out);
            std::stringstream text;
            text << file.rdbuf();
            if (text.str().ends_with("\n")) {
                std::filesystem::remove(out);
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Nothing arrived in time; no expectation matches an empty string.
        return {};
    }
};

}

TEST_F(AboutPage, VersionAndCredits)
{
    WCHAR version[16] = {};
    // The minor number has at least two digits: major 1 and minor 5 give "1.05".
    std::swprintf(version, 16, L"%d.%.2d", kProgramVersionMajor, kProgramVersionMinor);
    EXPECT_EQ(CAboutDialog::VersionText(), version);
    CAboutDialog page;
    std::vector<Device::DrawnText> texts;
    RunPage(page, [&] {
        texts = Drawn([&] { InvalidateRect(page.Handle(), nullptr, FALSE); });
        SaveReview("about-page.png");
        SoftKey(0); // Done
    });
    EXPECT_TRUE(Has(texts, L"О программе"));
    EXPECT_TRUE(Has(texts, std::wstring(L"Horavista, версия ") + version));
    for (const wchar_t* credit : { L"GeoNames", L"CC BY 4.0", L"IANA", L"CLDR", L"NASA", L"Mark James", L"Open-Meteo.com" })
        EXPECT_TRUE(Has(texts, credit)) << Device::ToUtf8(credit);
    EXPECT_EQ(page.FirstLine(), 0);
    // Both being 0 means the page has nothing to scroll.
    EXPECT_EQ(page.LastFirstLine(), 0) << "everything fits on this screen";
}

TEST_F(AboutPage, WebOpensTheProductPageAndThePageStays)
{
    CAboutDialog page;
    std::string first, second;
    const INT_PTR result = RunPage(page, [&] {
        SoftKey(1); // Web: the placeholder
        first = Opened();
        // Writing the value between the two presses shows that the page reads the address at each
        // press, not once when it opens.
        Device::RegistrySetString(HKEY_CURRENT_USER, L"Software\\Quillfern\\Horavista", L"ProductPage",
                                  L"https://horavista.example/?from=about");
        SoftKey(1);
        second = Opened();
        // Web leaves the page open, so only this key ends RunPage.
        Key(VK_RETURN); // OK closes it
    });
    EXPECT_EQ(first, Device::ToUtf8(kDefaultProductPage) + "\n");
    EXPECT_EQ(second, "https://horavista.example/?from=about\n");
    EXPECT_EQ(result, ID_DONE);

    CAboutDialog back;
    // Back also ends the page with ID_DONE rather than a cancel code.
    EXPECT_EQ(RunPage(back, [&] { Back(); }), ID_DONE);
}
