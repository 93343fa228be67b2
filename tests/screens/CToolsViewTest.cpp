#include "CToolsView.h"

#include "CAppSettings.h"
#include "CMessagePage.h"

#include "Scale.h"

#include "ScreenFixture.h"

#include "platform/Display.h"

#include <gtest/gtest.h>

namespace {

// What the tools screen asked to open: a message page stands for each tool's page.
std::vector<int> g_opened;

void RecordOpen(int tool, HWND frame)
{
    g_opened.push_back(tool);
    CMessagePage page(L"tool " + std::to_wstring(tool), false);
    page.Run(frame);
}

// The tools screen with the recording opener.
struct RecordingTools : CToolsView {
    RecordingTools() : CToolsView(&RecordOpen) {}
};

// The tools screen as a child of the harness's window.
struct ToolsFixture : ScreenFixture<RecordingTools> {
    void SetUp() override
    {
        PageHarness::SetUp();
        g_opened.clear();
        Open({});
    }
    std::vector<Device::DrawnText> Texts()
    {
        return Drawn([&] { InvalidateRect(view.List().Handle(), nullptr, FALSE); });
    }
    // The frame's way of handing on a key.
    void ScreenKey(WPARAM key)
    {
        PostMessageW(view.Handle(), WM_KEYDOWN, key, 1);
        Device::RunUntilIdle();
    }
};

using ToolsScreen = ToolsFixture;

}

TEST_F(ToolsScreen, EntriesWithIconsAndTheSelectedOnesDescription)
{
    auto texts = Texts();
    const wchar_t* titles[] = { L"Конвертация валют", L"Конвертация величин", L"Планировщик встреч", L"Секундомер",
                                L"Обновление данных", L"Установки", L"О программе" };
    int top = -1;
    for (const wchar_t* title : titles) {
        const Device::DrawnText* drawn = Find(texts, title);
        if (!drawn)
            continue; // the last may lie below the screen
        EXPECT_GT(drawn->rect.top, top) << "in order";
        top = drawn->rect.top;
        EXPECT_EQ(drawn->rect.left, CAppSettings::Instance().ToolIcon(0).Width() + ScaleX(10));
    }
    EXPECT_TRUE(Find(texts, titles[0]) && Find(texts, titles[5]));
    EXPECT_TRUE(Has(texts, L"Преобразование между всеми основными валютами"));
    EXPECT_FALSE(Has(texts, L"Удобный секундомер"));
    EXPECT_GT(Find(texts, titles[0])->weight, Find(texts, titles[1])->weight) << "the selected title in bold";
    SaveReview("tools-screen.png");

    // The selection moves, its description with it; the heights follow.
    ScreenKey(VK_DOWN);
    ScreenKey(VK_DOWN);
    ScreenKey(VK_DOWN);
    texts = Texts();
    EXPECT_TRUE(Has(texts, L"Удобный секундомер"));
    EXPECT_FALSE(Has(texts, L"Преобразование между всеми основными валютами"));
    const Device::DrawnText* first = Find(texts, titles[0]);
    const Device::DrawnText* second = Find(texts, titles[1]);
    ASSERT_TRUE(first && second);
    const int iconRow = CAppSettings::Instance().ToolIcon(0).Height() + ScaleY(2) + 2;
    EXPECT_EQ(second->rect.top - first->rect.top, iconRow) << "an unselected entry is as high as its icon";
}

TEST_F(ToolsScreen, ReturnAndTapOpenTheEntryOnce)
{
    ScreenKey(VK_UP); // wraps to About
    // The page is up inside the key's handling: the action key closes it.
    InNextPage([&] { Key(VK_RETURN); });
    ScreenKey(VK_RETURN);
    EXPECT_EQ(g_opened, (std::vector<int> { eAboutTool }));
    EXPECT_EQ(Device::ModalPage(), nullptr);
    EXPECT_EQ(view.List().Selected(), int(eAboutTool));

    // A tap selects and opens at once.
    const auto texts = Texts();
    const Device::DrawnText* settings = Find(texts, L"Установки");
    ASSERT_NE(settings, nullptr);
    RECT list {};
    GetWindowRect(view.List().Handle(), &list);
    const int x = list.left + (settings->rect.left + settings->rect.right) / 2;
    const int y = list.top + (settings->rect.top + settings->rect.bottom) / 2;
    Device::StylusDown(x, y);
    Device::RunUntilIdle();
    Device::StylusUp(x, y);
    InNextPage([&] { Back(); });
    Device::RunUntilIdle();
    EXPECT_EQ(g_opened, (std::vector<int> { eAboutTool, eSettingsTool }));
    EXPECT_EQ(view.List().Selected(), int(eSettingsTool));
}

TEST_F(ToolsScreen, TheReleaseOfBackEndsTheProgram)
{
    PostMessageW(view.Handle(), WM_KEYUP, VK_RETURN, 0);
    Device::RunUntilIdle();
    MSG quit {};
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    PostMessageW(view.Handle(), WM_KEYUP, VK_ESCAPE, 0);
    Device::RunUntilIdle();
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}
