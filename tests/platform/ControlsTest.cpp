#include "ShellFixture.h"

#include "platform/Controls.h"
#include "platform/Text.h"

#include <algorithm>

using shelltest::ShellFixture;

namespace {

constexpr int kBoxId = 31;

class Controls : public ShellFixture {
protected:
    HWND Box(DWORD style, const wchar_t* text = L"")
    {
        HWND box = CreateWindowExW(0, WC_EDITW, text, WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 60, 200, 40,
                                   frame.Handle(), reinterpret_cast<HANDLE>(std::intptr_t(kBoxId)), nullptr, nullptr);
        SetFocus(box);
        Device::RunUntilIdle();
        frame.log.clear();
        return box;
    }
    static std::wstring Text(HWND box)
    {
        wchar_t text[64] = L"";
        GetWindowTextW(box, text, 64);
        return text;
    }
    int Changes() const
    {
        return int(std::count(frame.log.begin(), frame.log.end(), "command 31 code 768"));
    }
};

}

TEST_F(Controls, TextBoxTypesDeletesAndTellsItsParent)
{
    HWND box = Box(ES_LEFT, L"Par");
    ASSERT_NE(box, nullptr);
    Device::TypeText(L"is");
    Press(VK_BACK); // the key's character deletes
    Device::TypeText(L"s");
    Device::RunUntilIdle();
    EXPECT_EQ(Text(box), L"Paris");
    EXPECT_EQ(Changes(), 4);

    // The caret moves with Left and Right; typing goes in at the caret.
    Press(VK_LEFT);
    Press(VK_LEFT);
    Device::TypeText(L"-");
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    Press(VK_RIGHT); // already at the end
    Device::TypeText(L"!");
    Device::RunUntilIdle();
    EXPECT_EQ(Text(box), L"Par-is!");

    // Setting the text is a change too; Return and Escape are not typed.
    frame.log.clear();
    SetWindowTextW(box, L"");
    Press(VK_RETURN);
    Press(VK_BACK); // nothing left to delete: no change
    EXPECT_EQ(Text(box), L"");
    EXPECT_EQ(Changes(), 1);
    DestroyWindow(box);
}

TEST_F(Controls, NumericBoxAcceptsOnlyWhatThePageAllows)
{
    struct Row {
        const wchar_t* extras; // null: digits only
        const wchar_t* typed;
        const wchar_t* kept;
    };
    const Row rows[] = {
        { nullptr, L"12a-3.5", L"1235" },
        { L"-.", L"-92.75°E", L"-92.75" },
        { L"+-", L"+570 min", L"+570" },
    };
    for (const Row& row : rows) {
        HWND box = Box(ES_NUMBER);
        if (row.extras)
            SendMessageW(box, EM_SETNUMERICCHARS, 0, reinterpret_cast<LPARAM>(row.extras));
        Device::TypeText(row.typed);
        Device::RunUntilIdle();
        EXPECT_EQ(Text(box), row.kept) << row.typed;
        EXPECT_EQ(Changes(), int(std::wcslen(row.kept))) << row.typed;
        Press(VK_BACK);
        EXPECT_EQ(Text(box).size() + 1, std::wcslen(row.kept)) << row.typed;
        DestroyWindow(box);
    }
}

TEST_F(Controls, LongTextScrollsToKeepTheCaretInTheBox)
{
    HWND box = Box(ES_LEFT);
    Device::RecordTexts(true);
    Device::TypeText(std::wstring(60, L'w'));
    Device::RunUntilIdle();
    Device::ClearRecordedTexts();
    InvalidateRect(box, nullptr, FALSE);
    Device::RunUntilIdle();
    const auto texts = Device::RecordedTexts();
    Device::RecordTexts(false);
    ASSERT_EQ(texts.size(), 1u);
    // The box spans x [10, 210) on the screen: the text starts far left of it and ends inside.
    EXPECT_LT(texts[0].rect.left, 10);
    EXPECT_GT(texts[0].rect.right, 150);
    EXPECT_LE(texts[0].rect.right, 210);
    // Back at the start, the text starts inside the box again.
    for (int i = 0; i < 60; ++i)
        Device::PressKey(VK_LEFT);
    Device::RecordTexts(true);
    Device::ClearRecordedTexts();
    Device::RunUntilIdle();
    const auto again = Device::RecordedTexts();
    Device::RecordTexts(false);
    ASSERT_FALSE(again.empty());
    EXPECT_GE(again.back().rect.left, 10);
    DestroyWindow(box);
}

TEST_F(Controls, TextBoxFocusByTapAndItsNotifications)
{
    HWND box = Box(ES_LEFT, L"abc");
    SetFocus(frame.Handle());
    EXPECT_EQ(frame.log, (std::vector<std::string> { "command 31 code 512" }));
    frame.log.clear();
    Tap(20, 112 + 20); // the box lies at (10, 60) in the frame, whose client starts at y = 52
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(frame.log, (std::vector<std::string> { "command 31 code 256" }));
    // The tap put the caret at the start.
    Device::TypeText(L"x");
    Device::RunUntilIdle();
    EXPECT_EQ(Text(box), L"xabc");
    DestroyWindow(box);
}

TEST_F(Controls, MessageBoxShowsItsTextAndClosesOnDone)
{
    Device::RecordTexts(true);
    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        { "Done key", [] { Device::PressKey(VK_F2); } },
        { "tap on Done", [] { Device::Tap(420, 610); } },
        { "Back", [] { Device::PressKey(VK_ESCAPE); } },
        { "action key", [] { Device::PressKey(VK_RETURN); } },
    };
    for (const auto& [name, close] : closers) {
        Device::ClearRecordedTexts();
        bool ownerDisabled = false;
        frame.Later([&] {
            Device::RunUntilIdle(); // painted
            ownerDisabled = !IsWindowEnabled(frame.Handle());
            // The page's own loop must see the keys: they are given from its next round.
            frame.Later(close);
        });
        EXPECT_EQ(MessageBoxW(frame.Handle(), L"Error registering window class", L"Digitpane", MB_OK | MB_ICONEXCLAMATION),
                  IDOK)
            << name;
        EXPECT_TRUE(ownerDisabled) << name;
        EXPECT_TRUE(IsWindowEnabled(frame.Handle())) << name;
        const auto texts = Device::RecordedTexts();
        for (const wchar_t* expected : { L"Digitpane", L"Error registering window class", L"Готово" })
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const Device::DrawnText& t) { return t.text == expected; }))
                << name;
    }
    Device::RecordTexts(false);
    // The frame's keys are its own again.
    ASSERT_NE(MenuBar(frame.Handle(), 102), nullptr);
    frame.log.clear();
    Press(VK_F2);
    EXPECT_EQ(frame.log, (std::vector<std::string> { "command 40002" }));
}
