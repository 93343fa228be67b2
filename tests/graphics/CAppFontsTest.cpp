/*
 * Checks that CAppFonts builds its thirteen fonts from the face named by the "Nm" value under
 * System\GDI\SYSFNT, sized for the 192 dpi profile. The test writes that value into a registry
 * reloaded inside a temporary folder, rebuilds the singleton, then draws one character with each
 * font while Device records text draws, and compares the recorded face, height, weight and
 * underline with the table. A second test checks the point-to-height conversion on its own.
 */
#include "CAppFonts.h"

#include "platform/DeviceProfile.h"
#include "platform/Registry.h"

#include "../platform/TinyBitmap.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST(CAppFonts, ThirteenFontsOfTheSystemFaceSizedForTheScreen)
{
    TempFolder folder;
    Device::ReloadRegistry();
    ASSERT_TRUE(SelectProfile("pocketpc-vga")); // 192 dpi
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\GDI\\SYSFNT", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const std::wstring face = L"DejaVu Sans";
    RegSetValueExW(key, L"Nm", 0, REG_SZ, reinterpret_cast<const BYTE*>(face.c_str()),
                   DWORD((face.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);

    // Destroy before Instance, so the fonts are built from the value just written and not taken
    // from an instance made earlier.
    CAppFonts::Destroy();
    CAppFonts& fonts = CAppFonts::Instance();
    EXPECT_EQ(fonts.Face(), face);

    struct Row {
        HFONT font;
        LONG height; // −(points × 192 / 72)
        LONG weight;
        bool underline;
    };
    const Row rows[] = {
        { fonts.Bold8(), -21, FW_BOLD, false },      { fonts.Bold9(), -24, FW_BOLD, false },
        { fonts.BoldUnderlined9(), -24, FW_BOLD, true }, { fonts.Bold10(), -26, FW_BOLD, false },
        { fonts.Bold12(), -32, FW_BOLD, false },     { fonts.Bold18(), -48, FW_BOLD, false },
        { fonts.Bold20(), -53, FW_BOLD, false },     { fonts.Regular7(), -18, FW_NORMAL, false },
        { fonts.Regular8(), -21, FW_NORMAL, false }, { fonts.Regular9(), -24, FW_NORMAL, false },
        { fonts.Underlined9(), -24, FW_NORMAL, true }, { fonts.Regular10(), -26, FW_NORMAL, false },
        { fonts.Regular20(), -53, FW_NORMAL, false },
    };
    TinyBitmap target(64, 64);
    // Recording is cleared and switched on only around the loop, so drawn holds exactly one entry
    // per row, in row order.
    Device::ClearRecordedTexts();
    Device::RecordTexts(true);
    for (const Row& r : rows) {
        ASSERT_NE(r.font, nullptr);
        SelectObject(target.Dc(), r.font);
        ExtTextOutW(target.Dc(), 0, 0, 0, nullptr, L"9", 1, nullptr);
    }
    Device::RecordTexts(false);
    // Putting back the stock font deselects the last test font from the DC before Destroy at the
    // end frees the fonts.
    SelectObject(target.Dc(), GetStockObject(SYSTEM_FONT));
    const std::vector<Device::DrawnText> drawn = Device::RecordedTexts();
    ASSERT_EQ(drawn.size(), std::size(rows));
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].face, face);
        EXPECT_EQ(drawn[i].height, rows[i].height);
        EXPECT_EQ(drawn[i].weight, rows[i].weight);
        EXPECT_EQ(drawn[i].underline, rows[i].underline);
    }
    CAppFonts::Destroy();
}

TEST(CAppFonts, HeightsTruncateTowardsZero)
{
    EXPECT_EQ(CAppFonts::FontHeight(9, 96), -12);
    // 7 × 131 / 72 truncates to 12 instead of rounding up to 13.
    EXPECT_EQ(CAppFonts::FontHeight(7, 131), -12); // 12.7
    EXPECT_EQ(CAppFonts::FontHeight(20, 192), -53); // 53.3
}
