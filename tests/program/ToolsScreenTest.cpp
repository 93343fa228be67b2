// The tools screen in the real program, headless: its entries open their pages, the key
// that closed a page stays there, and the settings page changes the running program.

#include "ProgramFixture.h"

#include "CToolsView.h"
#include "DeviceFlags.h"

namespace {

// The program started on the tools screen over Brisbane and Hamburg.
struct ToolsProgram : ProgramFixture {
    void SetUp() override
    {
        ProgramFixture::SetUp();
        StartWith(2, eToolsScreen);
    }
    CToolsView& Tools() { return *static_cast<CToolsView*>(Frame().Screen(eToolsScreen)); }
    // Opens entry `tool` with Down and Return, runs `step` in the page and checks that
    // nothing opens again once it has closed.
    void OpenEntry(int tool, const std::function<void()>& step)
    {
        while (Tools().List().Selected() != tool)
            FrameKey(VK_DOWN);
        bool opened = false;
        InNextPage(step, &opened);
        FrameKey(VK_RETURN);
        EXPECT_TRUE(opened) << tool;
        bool again = false;
        InNextPage([] { EndDialog(Device::ModalPage(), 0); }, &again);
        Device::RunUntilIdle();
        EXPECT_FALSE(again) << tool << ": the closing key opened a page again";
        EXPECT_EQ(Device::ModalPage(), nullptr);
        EXPECT_EQ(Tools().List().Selected(), tool);
        EXPECT_EQ(Frame().CurrentScreen(), int(eToolsScreen));
    }
    static bool QuitPosted()
    {
        MSG quit {};
        return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
    }
    std::vector<Device::DrawnText> PageTexts()
    {
        return Drawn([] { InvalidateRect(Device::ModalPage(), nullptr, FALSE); });
    }
};

}

TEST_F(ToolsProgram, EveryEntryOpensItsPageAndTheClosingKeyStaysThere)
{
    struct Row {
        int tool;
        const wchar_t* shows;
        WPARAM closes; // F1 and F2 are the soft keys
    };
    const Row rows[] = {
        { eCurrencyTool, L"Нет выбранных валют", VK_F1 },
        { eUnitTool, L"градусы", VK_F1 },
        { ePlannerTool, L"Планировщик встреч", VK_ESCAPE },
        { eStopwatchTool, L"00:00:00:00", VK_ESCAPE },
        { eUpdateTool, L"Обновление данных", VK_F1 }, // Cancel; Run would go online
        { eSettingsTool, L"Тема белого цвета", VK_F2 },
        { eAboutTool, L"Horavista, версия", VK_RETURN },
    };
    for (const Row& row : rows) {
        std::vector<Device::DrawnText> texts;
        OpenEntry(row.tool, [&] {
            texts = PageTexts();
            Key(row.closes);
        });
        EXPECT_TRUE(Has(texts, row.shows)) << row.tool;
        EXPECT_FALSE(QuitPosted()) << row.tool;
    }
}

TEST_F(ToolsProgram, ATapOnSettingsOpensItAndBackClosesOnlyThePage)
{
    const auto rows = Drawn([&] { InvalidateRect(Tools().List().Handle(), nullptr, FALSE); });
    const Device::DrawnText* entry = Find(rows, L"Установки");
    ASSERT_NE(entry, nullptr);
    RECT list {};
    GetWindowRect(Tools().List().Handle(), &list);
    const int x = list.left + (entry->rect.left + entry->rect.right) / 2;
    const int y = list.top + (entry->rect.top + entry->rect.bottom) / 2;
    Device::StylusDown(x, y);
    Device::RunUntilIdle();
    Device::StylusUp(x, y);
    bool opened = false;
    std::vector<Device::DrawnText> texts;
    InNextPage([&] {
        texts = PageTexts();
        Back();
    }, &opened);
    Device::RunUntilIdle();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(Has(texts, L"Установки"));
    EXPECT_EQ(Device::ModalPage(), nullptr);
    EXPECT_FALSE(QuitPosted()) << "the Back that closed the page ended the program";

    // Back on the tools screen itself ends it.
    Back();
    EXPECT_TRUE(QuitPosted());
}

TEST_F(ToolsProgram, TheThemeRowRepaintsTheWorldClockList)
{
    const auto rowColour = [&] {
        FrameKey(VK_RIGHT); // the world clock list
        const auto texts = Drawn([&] { Frame().Screen(eClockListScreen)->Tick(); });
        FrameKey(VK_LEFT);
        // Names and dates alike are in the theme's text colour.
        return texts.empty() ? COLORREF(CLR_INVALID) : texts.front().colour;
    };
    EXPECT_EQ(rowColour(), COLORREF(0xFFFFFF)); // the device theme's text
    OpenEntry(eSettingsTool, [&] {
        Key(VK_DOWN);
        Key(VK_DOWN);
        Key(VK_RETURN); // the white theme
        Key(VK_F2);
    });
    EXPECT_EQ(CAppSettings::Instance().Theme(), eWhiteTheme);
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, kSettings, L"Theme", 9), 1u) << "saved when changed";
    EXPECT_EQ(rowColour(), COLORREF(0x4B3A40));
}

TEST_F(ToolsProgram, HidingTheIconBarGivesTheScreensItsRoom)
{
    ASSERT_TRUE(IsWindowVisible(Frame().IconBar()->Handle()));
    OpenEntry(eSettingsTool, [&] {
        for (int i = 0; i < 10; ++i)
            Key(VK_DOWN);
        InNextPage([&] { Key(VK_F1); }); // "Да"
        Key(VK_RETURN);
        Key(VK_F2);
    });
    Device::RunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(Frame().IconBar()->Handle()));
    RECT client {}, screen {};
    GetClientRect(Frame().Handle(), &client);
    GetClientRect(Tools().Handle(), &screen);
    EXPECT_EQ(screen.bottom, client.bottom);
}

// With a keyboard, the settings page's last row assigns hardware keys to the calculator; the
// map is saved as the page closes.
TEST_F(ToolsProgram, TheKeyRowOpensTheKeyAssignmentPage)
{
    if (!IsPocketPC())
        GTEST_SKIP() << "the phone edition has no keyboard to assign";
    Device::RegistrySetDword(HKEY_CURRENT_USER, L"Software\\Microsoft\\Shell", L"HasKeyboard", 1);
    bool keymapOpened = false;
    OpenEntry(eSettingsTool, [&] {
        for (int i = 0; i < 11; ++i)
            Key(VK_DOWN);
        InNextPage([&] { Type(L"q"); Key(VK_F1); }, &keymapOpened); // slot 0 ("7"), Done
        Key(VK_RETURN);
        Key(VK_F2);
    });
    EXPECT_TRUE(keymapOpened);
    EXPECT_EQ(CAppSettings::Instance().Values().keymap[0], DWORD(L'q'));
    EXPECT_EQ(LoadSettings().keymap[0], DWORD(L'q')) << "in the registry";
}
