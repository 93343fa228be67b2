/*
 * Tests reading and writing the program's settings in the registry: the defaults when no key
 * exists, a save and reload round trip, stored values of the wrong type or out of range, and which
 * stored product page addresses LoadProductPage accepts. Each case creates a TempFolder before
 * touching the registry. The product page loop makes a new one per row, so no stored value carries
 * over to the next row.
 */
#include "Settings.h"

#include "support/TempFolder.h"

#include "platform/Registry.h"
#include "platform/Module.h"

#include <gtest/gtest.h>

namespace {

// The key under HKEY_CURRENT_USER that holds the settings, which the tests also write directly.
constexpr const wchar_t* kKey = L"Software\\Quillfern\\Horavista";

}

TEST(Settings, DefaultsWithoutAKey)
{
    TempFolder folder;
    const Settings settings = LoadSettings();
    EXPECT_FALSE(settings.use24);
    EXPECT_FALSE(settings.useFH);
    EXPECT_TRUE(settings.useMPH);
    EXPECT_TRUE(settings.useMBAR);
    EXPECT_EQ(settings.theme, 2);
    EXPECT_EQ(settings.view, 0);
    EXPECT_TRUE(settings.showIconBar);
    EXPECT_EQ(settings.keymap, (std::array<DWORD, 18> {}));
}

TEST(Settings, RoundTripThroughTheRegistry)
{
    TempFolder folder;
    Settings saved;
    saved.use24 = true;
    saved.useMPH = false;
    saved.theme = 1;
    saved.view = 3;
    saved.showIconBar = false;
    saved.keymap[0] = '7';
    saved.keymap[17] = 0x12345678;
    ASSERT_TRUE(SaveSettings(saved));
    Device::ReloadRegistry(); // as at the next start

    const Settings loaded = LoadSettings();
    EXPECT_TRUE(loaded.use24);
    EXPECT_FALSE(loaded.useFH);
    EXPECT_FALSE(loaded.useMPH);
    EXPECT_TRUE(loaded.useMBAR);
    EXPECT_EQ(loaded.theme, 1);
    EXPECT_EQ(loaded.view, 3);
    EXPECT_FALSE(loaded.showIconBar);
    EXPECT_EQ(loaded.keymap, saved.keymap);
    EXPECT_EQ(Device::RegistryDword(HKEY_CURRENT_USER, kKey, L"Use24", 9), 1u);
}

TEST(Settings, OutOfRangeAndWrongTypes)
{
    TempFolder folder;
    Device::RegistrySetDword(HKEY_CURRENT_USER, kKey, L"Theme", 7);
    Device::RegistrySetDword(HKEY_CURRENT_USER, kKey, L"View", 9);
    Device::RegistrySetDword(HKEY_CURRENT_USER, kKey, L"Keymap", 0x37);     // not binary: ignored
    Device::RegistrySetString(HKEY_CURRENT_USER, kKey, L"Use24", L"1");     // not a DWORD: ignored
    Device::RegistrySetDword(HKEY_CURRENT_USER, kKey, L"UseMBAR", 0);
    const Settings settings = LoadSettings();
    // Theme 7 falls back to the default 2, View 9 comes back as 3, and UseMBAR 0 turns off a
    // setting that defaults to on.
    EXPECT_EQ(settings.theme, 2);
    EXPECT_EQ(settings.view, 3);
    EXPECT_EQ(settings.keymap, (std::array<DWORD, 18> {}));
    EXPECT_FALSE(settings.use24);
    EXPECT_FALSE(settings.useMBAR);

    // A binary value of another size is not a key map either.
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key);
    // Eight bytes hold two DWORDs rather than the 18 of a full key map, so the value is refused
    // and entry 0 stays 0 instead of '7'.
    const BYTE shortMap[8] = { '7', 0, 0, 0, '8', 0, 0, 0 };
    RegSetValueExW(key, L"Keymap", 0, REG_BINARY, shortMap, sizeof shortMap);
    RegCloseKey(key);
    EXPECT_EQ(LoadSettings().keymap[0], 0u);
}

TEST(Settings, ProductPageOnlyAWebAddress)
{
    struct Row {
        const wchar_t* stored; // null: no value
        const wchar_t* opened;
    };
    // An address that is otherwise well formed but over 3000 characters long, so only its length
    // can reject it.
    const std::wstring tooLong = L"http://www.example.com/" + std::wstring(3000, L'a');
    // In these rows, http and https addresses with a host and no spaces come back as stored in any
    // letter case, while empty text, a bare scheme, other schemes, paths, option-like text and the
    // over-long address give kDefaultProductPage.
    const Row rows[] = {
        { nullptr, kDefaultProductPage },
        { L"https://horavista.example/about?lang=ru", L"https://horavista.example/about?lang=ru" },
        { L"HTTP://WWW.EXAMPLE.COM/", L"HTTP://WWW.EXAMPLE.COM/" },
        { L"", kDefaultProductPage },
        { L"http://", kDefaultProductPage },
        { L"file:///etc/passwd", kDefaultProductPage },
        { L"/usr/bin/xterm", kDefaultProductPage },
        { L"--help", kDefaultProductPage },
        { L"http://a.example/ --new-window", kDefaultProductPage },
        { tooLong.c_str(), kDefaultProductPage },
    };
    for (const Row& row : rows) {
        TempFolder folder;
        if (row.stored)
            Device::RegistrySetString(HKEY_CURRENT_USER, kKey, L"ProductPage", row.stored);
        EXPECT_EQ(LoadProductPage(), row.opened) << (row.stored ? Device::ToUtf8(row.stored) : "none");
    }
    TempFolder folder;
    // A DWORD under ProductPage is not a string, so the default is returned.
    Device::RegistrySetDword(HKEY_CURRENT_USER, kKey, L"ProductPage", 1); // another type
    EXPECT_EQ(LoadProductPage(), kDefaultProductPage);
}
