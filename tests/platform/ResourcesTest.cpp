/*
 * Tests resources read from packs built by MakePack: finding and reading raw resources, strings
 * and menu keys, refusing damaged packs, and serving the program's pack through the null module.
 * kEntries is a single pack shared by several tests; its types are either names or "#" numbers,
 * and "#6" is found as RT_STRING. A pack is opened either from a file with LoadLibraryExW as a
 * data file, or from memory with Device::OpenResourcePack, and in both cases the handle is
 * released with FreeLibrary.
 */
#include "platform/ResourcePack.h"
#include "platform/Resources.h"

#include "support/TempFolder.h"
#include "support/TestPack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const std::vector<TestResource> kEntries = {
    { "PNG", 136, "\x89PNG-bytes" },
    { "#6", 101, "Horavista" },
    { "#6", 233, "Загрузка Horavista" },
    { "#4", 109, MenuBytes({ { 0, "" }, { 2002, "Готово" } }) },
};

}

TEST(Resources, FindsResourcesByIdAndType)
{
    TempFolder folder;
    folder.WriteFile("graphics.dll", MakePack(kEntries));
    HMODULE module = LoadLibraryExW((folder.WidePath() + L"graphics.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);

    HRSRC png = FindResourceW(module, MAKEINTRESOURCEW(136), L"png"); // type names ignore case
    ASSERT_NE(png, nullptr);
    // The size is the stored byte count, 10 here, with no terminator added.
    EXPECT_EQ(SizeofResource(module, png), 10u);
    const void* bytes = LockResource(LoadResource(module, png));
    EXPECT_EQ(std::memcmp(bytes, "\x89PNG-bytes", 10), 0);
    // A lookup succeeds only when both the id and the type match.
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(137), L"PNG"), nullptr);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(136), L"GIF"), nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(101), RT_STRING), nullptr);
    // This pack has no named ids, so a name finds nothing.
    EXPECT_EQ(FindResourceW(module, L"NAMED", L"PNG"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));

    EXPECT_EQ(LoadLibraryExW((folder.WidePath() + L"missing.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    // Loading a folder rather than a file fails as well.
    EXPECT_EQ(LoadLibraryExW(folder.WidePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
}

TEST(Resources, StringsAndMenus)
{
    const std::string pack = MakePack(kEntries);
    HMODULE module = Device::OpenResourcePack(pack.data(), pack.size());
    ASSERT_NE(module, nullptr);

    WCHAR buffer[260];
    // The return is the number of UTF-16 characters without the terminator, 18 for this string.
    EXPECT_EQ(LoadStringW(module, 233, buffer, 260), 18);
    EXPECT_STREQ(buffer, L"Загрузка Horavista");
    EXPECT_EQ(LoadStringW(module, 233, buffer, 5), 4); // cut and terminated
    EXPECT_STREQ(buffer, L"Загр");
    // An id that does not exist returns 0 and leaves an empty string in the buffer.
    EXPECT_EQ(LoadStringW(module, 999, buffer, 260), 0);
    EXPECT_STREQ(buffer, L"");
    const WCHAR* direct = nullptr;
    // With a size of 0, the buffer argument receives a pointer to the string inside the pack, and
    // the return is its length. The string there ends with a null, which EXPECT_STREQ relies on.
    EXPECT_EQ(LoadStringW(module, 101, reinterpret_cast<WCHAR*>(&direct), 0), 9);
    EXPECT_STREQ(direct, L"Horavista");

    std::vector<Device::MenuKey> keys;
    ASSERT_TRUE(Device::LoadMenuKeys(module, 109, &keys));
    ASSERT_EQ(keys.size(), 2u);
    // The entry with id 0 and empty text comes back with present set to false.
    EXPECT_FALSE(keys[0].present);
    EXPECT_TRUE(keys[1].present);
    EXPECT_EQ(keys[1].id, 2002u);
    EXPECT_EQ(keys[1].text, L"Готово");
    // No menu has id 102, so loading fails.
    EXPECT_FALSE(Device::LoadMenuKeys(module, 102, &keys));
    FreeLibrary(module);
}

TEST(Resources, DamagedPacksAreRefused)
{
    const std::string good = MakePack(kEntries);
    // Any cut through the header, the table or the data is refused whole.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::string cut = good.substr(0, n);
        HMODULE module = Device::OpenResourcePack(cut.data(), cut.size());
        EXPECT_EQ(module, nullptr) << n;
        FreeLibrary(module);
    }
    std::string badMagic = good;
    badMagic[0] = 'X';
    EXPECT_EQ(Device::OpenResourcePack(badMagic.data(), badMagic.size()), nullptr);
    std::string hugeCount = good;
    // This overwrites byte 11 with 0x7F, and the pack is refused.
    hugeCount[11] = char(0x7F);
    EXPECT_EQ(Device::OpenResourcePack(hugeCount.data(), hugeCount.size()), nullptr);

    // A menu whose text runs past its resource fails to load; the pack itself is sound.
    std::string menu = MenuBytes({ { 0, "" }, { 2002, "Готово" } });
    // Dropping the last byte makes the menu text run past the end of its resource.
    menu.pop_back();
    const std::string shortMenu = MakePack({ { "#4", 1, menu } });
    HMODULE module = Device::OpenResourcePack(shortMenu.data(), shortMenu.size());
    ASSERT_NE(module, nullptr);
    std::vector<Device::MenuKey> keys;
    EXPECT_FALSE(Device::LoadMenuKeys(module, 1, &keys));
    FreeLibrary(module);
}

TEST(Resources, ProgramResourcesAreTheNullModule)
{
    const std::string pack = MakePack(kEntries);
    static std::string kept; // must outlive the module
    kept = pack;
    // Once registered, the pack answers lookups made with a null module handle.
    Device::SetProgramResources(kept.data(), kept.size());
    WCHAR buffer[32];
    EXPECT_EQ(LoadStringW(nullptr, 101, buffer, 32), 9);
    // GetModuleHandleW(nullptr) gives a non-null handle for the program.
    EXPECT_EQ(GetModuleHandleW(nullptr) != nullptr, true);
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(136), L"PNG"), nullptr);
}
