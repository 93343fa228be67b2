/*
 * Tests the message page that the harness runs modally. Yes/no and done variants each map keys to
 * a result. A question's text wraps, centred within the margins, and the page picks the menu
 * resource for its variant. A final test covers FormatText, which fills %s fields from a list of
 * arguments.
 */
#include "CMessagePage.h"

#include "ProgramGlobals.h"
#include "ResourceIds.h"

#include "Scale.h"

#include "support/PageHarness.h"

#include "platform/Module.h"
#include "platform/System.h"

#include <gtest/gtest.h>

namespace {

struct MessagePage : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        OpenShell();
    }
};

}

TEST_F(MessagePage, EachKeyGivesItsAnswer)
{
    // The soft keys are F1 and F2, Back is Escape.
    struct Row {
        bool yesNo;
        const char* what;
        std::vector<WPARAM> keys;
        INT_PTR result;
    };
    // The done page has no left key, so F1 does nothing and F2 ends it; only the yes/no page
    // answers Enter with IDOK.
    const Row rows[] = {
        { true, "Да", { VK_F1 }, ID_YES },
        { true, "Нет", { VK_F2 }, ID_NO },
        { true, "Back", { VK_ESCAPE }, ID_DONE },
        { true, "the action key", { VK_RETURN }, IDOK },
        { false, "Готово", { VK_F2 }, ID_DONE },
        { false, "Back", { VK_ESCAPE }, ID_DONE },
        { false, "the left key, which it has not", { VK_F1, VK_F2 }, ID_DONE },
    };
    for (const Row& row : rows) {
        CMessagePage page(L"Продолжить?", row.yesNo);
        const INT_PTR result = RunPage(page, [&] {
            for (WPARAM key : row.keys)
                Key(key);
        });
        EXPECT_EQ(result, row.result) << row.what << (row.yesNo ? " of a question" : "");
    }
}

TEST_F(MessagePage, TheTextWrapsCentredInsideItsMargins)
{
    // A long question is needed so that the text wraps to more than one line.
    const std::wstring text = LoadText(IDS_HIDE_ICON_BAR_QUESTION);
    CMessagePage page(text, true);
    std::vector<Device::DrawnText> texts;
    UINT menu = 0;
    RunPage(page, [&] {
        menu = page.Menu();
        texts = Drawn([&] { InvalidateRect(page.Handle(), nullptr, FALSE); });
        SaveReview("message-page.png");
        SoftKey(1);
    });
    EXPECT_TRUE(Has(texts, L"Скрыть панель значков?"));
    // The question page uses the yes/no menu, and the done page uses the done menu.
    EXPECT_EQ(menu, IDR_YES_NO);
    CMessagePage done(L"Готово.", false);
    RunPage(done, [&] {
        menu = done.Menu();
        Back();
    });
    EXPECT_EQ(menu, IDR_DONE);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    int lines = 0;
    // Only drawn pieces of the question count as lines; each must lie within ScaleX(8) of both
    // sides.
    for (const Device::DrawnText& t : texts) {
        if (text.find(t.text) == std::wstring::npos)
            continue;
        ++lines;
        EXPECT_GE(t.rect.left, ScaleX(8)) << Device::ToUtf8(t.text);
        EXPECT_LE(t.rect.right, width - ScaleX(8)) << Device::ToUtf8(t.text);
        // Centred means left plus right equals the screen width within 2: at width 480, left 100
        // and right 380 give 480.
        EXPECT_LE(std::abs((t.rect.left + t.rect.right) - width), 2) << "centred: " << Device::ToUtf8(t.text);
    }
    EXPECT_GT(lines, 1);
}

TEST(FormatText, FieldsTakeTheArgumentsInTurn)
{
    struct Row {
        const wchar_t* format;
        std::vector<std::wstring> args;
        const wchar_t* text;
    };
    // Fields take the arguments in order and %% gives %. A field with no argument left becomes
    // empty. Other specifiers and a trailing % are kept as written, and extra arguments are
    // ignored.
    const Row rows[] = {
        { L"Horavista, version %s\r\n© Quillfern", { L"0.01" }, L"Horavista, version 0.01\r\n© Quillfern" },
        { L"%s: %s", { L"a", L"b" }, L"a: b" },
        { L"100%% %s", { L"sure" }, L"100% sure" },
        { L"%s and %s", { L"one" }, L"one and " },
        { L"%d stays, %", { L"x" }, L"%d stays, %" },
        { L"no fields", { L"x" }, L"no fields" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormatText(row.format, row.args), row.text) << Device::ToUtf8(row.format);
}
