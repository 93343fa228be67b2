#include "ShellFixture.h"

#include <algorithm>

using shelltest::ShellFixture;

namespace {

// The frame's menu as the program builds it: six owner-drawn entries, the three add entries
// greyed when the place list is full.
class Menus : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        menu = CreatePopupMenu();
        for (UINT id : { 4009u, 4010u, 4013u, 40005u, 40006u, 40007u })
            AppendMenuW(menu, MF_OWNERDRAW, id, reinterpret_cast<const WCHAR*>(std::uintptr_t(id)));
    }
    void TearDown() override
    {
        DestroyMenu(menu);
        ShellFixture::TearDown();
    }
    void GreyAdds()
    {
        for (UINT id : { 4009u, 4010u, 4013u })
            EXPECT_EQ(EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    }
    // Tracks the menu the way the frame does, acting from inside its loop.
    UINT_PTR Track(const std::vector<std::function<void()>>& actions, UINT flags = TPM_RETURNCMD)
    {
        for (const auto& action : actions)
            frame.Later([action] {
                action();
            });
        return UINT_PTR(TrackPopupMenuEx(menu, flags | TPM_BOTTOMALIGN | TPM_CENTERALIGN, 240, 588, frame.Handle(), nullptr));
    }
    static std::function<void()> Key(WPARAM key)
    {
        return [key] { Device::PressKey(key); };
    }

    HMENU menu { nullptr };
};

}

TEST_F(Menus, KeysChooseAndGreyedItemsAreSkipped)
{
    const std::vector<std::pair<std::vector<WPARAM>, UINT_PTR>> all = {
        { { VK_RETURN }, 4009 },
        { { VK_DOWN, VK_DOWN, VK_RETURN }, 4013 },
        { { VK_UP, VK_RETURN }, 40007 }, // wraps to the last
        { { VK_DOWN, VK_ESCAPE }, 0 },   // Back leaves without a choice
        { { VK_F1 }, 0 },
    };
    const std::vector<std::pair<std::vector<WPARAM>, UINT_PTR>> greyed = {
        { { VK_RETURN }, 40005 },  // the first enabled entry is selected first
        { { VK_UP, VK_RETURN }, 40007 },
        { { VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN }, 40005 }, // wraps past the greyed ones
        { { VK_UP, VK_UP, VK_UP, VK_UP, VK_RETURN }, 40007 },
    };
    for (const auto* table : { &all, &greyed }) {
        if (table == &greyed)
            GreyAdds();
        for (size_t i = 0; i < table->size(); ++i) {
            std::vector<std::function<void()>> actions;
            for (WPARAM key : (*table)[i].first)
                actions.push_back(Key(key));
            EXPECT_EQ(Track(actions), (*table)[i].second) << (table == &all ? "all " : "greyed ") << i;
        }
    }
    // The popup is gone and the frame has the keys again.
    SetFocus(frame.Handle());
    frame.log.clear();
    Press(VK_DOWN);
    EXPECT_EQ(frame.log, (std::vector<std::string> { "keydown 40", "keyup 40" }));
}

TEST_F(Menus, OwnerMeasuresAndDrawsTheItemsWherePlaced)
{
    GreyAdds();
    RECT placed {};
    const UINT_PTR chosen = Track({ [&] {
                                       Device::RunUntilIdle(); // painted
                                       GetWindowRect(FindWindowW(L"HvPopupMenu", nullptr), &placed);
                                   },
                                    Key(VK_ESCAPE) });
    EXPECT_EQ(chosen, 0u);
    // Six items of 200 × 30 in a one-pixel frame, bottom-aligned at 588 and centred at 240.
    EXPECT_EQ(placed.right - placed.left, 202);
    EXPECT_EQ(placed.bottom - placed.top, 182);
    EXPECT_EQ(placed.bottom, 588);
    EXPECT_EQ((placed.left + placed.right) / 2, 240);
    const auto& log = frame.log;
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("measure", 0) == 0; }), 6);
    for (const char* drawn : { "draw 4009 grayed", "draw 4013 grayed", "draw 40005 selected", "draw 40007" })
        EXPECT_NE(std::find(log.begin(), log.end(), drawn), log.end()) << drawn;
}

TEST_F(Menus, StylusChoosesEnabledItemsOnly)
{
    GreyAdds();
    // Items are 30 pixels high from y = 588 − 182 + 1 = 407: item i's middle is 422 + 30 i.
    auto tap = [](int item) { return [item] { Device::Tap(240, 422 + 30 * item); }; };
    EXPECT_EQ(Track({ tap(0), tap(4) }), 40006u); // the greyed tap keeps the menu open
    EXPECT_EQ(Track({ [] { Device::Tap(20, 100); } }), 0u); // outside: closed
    // Without TPM_RETURNCMD the choice reaches the owner as a command.
    frame.log.clear();
    EXPECT_EQ(Track({ tap(5) }, 0), UINT_PTR(TRUE));
    Device::RunUntilIdle();
    EXPECT_NE(std::find(frame.log.begin(), frame.log.end(), "command 40007"), frame.log.end());
}

TEST_F(Menus, StringItemsAndBadArguments)
{
    HMENU plain = CreatePopupMenu();
    AppendMenuW(plain, MF_STRING, 7, L"Seven");
    AppendMenuW(plain, MF_STRING | MF_GRAYED, 8, L"Eight");
    frame.Later([] { Device::PressKey(VK_DOWN); });
    frame.Later([] { Device::PressKey(VK_RETURN); });
    EXPECT_EQ(TrackPopupMenuEx(plain, TPM_RETURNCMD, 10, 100, frame.Handle(), nullptr), 7);
    EXPECT_EQ(EnableMenuItem(plain, 9, MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_EQ(EnableMenuItem(plain, 1, MF_BYPOSITION | MF_ENABLED), DWORD(MF_GRAYED));
    EXPECT_FALSE(TrackPopupMenuEx(plain, TPM_RETURNCMD, 0, 0, nullptr, nullptr));
    DestroyMenu(plain);
}

TEST_F(Menus, AlignmentPlacesTheMenuAndKeepsItOnScreen)
{
    struct Row {
        UINT flags;
        int x;
        int y;
        RECT expected; // 6 items of 200 × 30 in a frame: 202 × 182
    };
    const Row rows[] = {
        { TPM_LEFTALIGN | TPM_TOPALIGN, 10, 100, { 10, 100, 212, 282 } },
        { TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 300, 400, { 98, 218, 300, 400 } },
        { TPM_CENTERALIGN | TPM_VCENTERALIGN, 240, 320, { 139, 229, 341, 411 } },
        { TPM_LEFTALIGN | TPM_TOPALIGN, 470, 600, { 278, 458, 480, 640 } }, // pushed back on screen
    };
    for (const Row& row : rows) {
        RECT placed {};
        frame.Later([&] {
            GetWindowRect(FindWindowW(L"HvPopupMenu", nullptr), &placed);
            Device::PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD | row.flags, row.x, row.y, frame.Handle(), nullptr), 0);
        EXPECT_EQ(placed.left, row.expected.left) << row.x << "," << row.y;
        EXPECT_EQ(placed.top, row.expected.top) << row.x << "," << row.y;
        EXPECT_EQ(placed.right, row.expected.right) << row.x << "," << row.y;
        EXPECT_EQ(placed.bottom, row.expected.bottom) << row.x << "," << row.y;
    }
}
