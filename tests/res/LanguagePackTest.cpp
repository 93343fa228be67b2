// The language packs: the build's check against the Russian table, and the seven packs it
// ships in the program folder.

#include "platform/Module.h"
#include "platform/Resources.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <string>

namespace {

// Packs `strings` and `menus` (source texts) into `name` in `folder`; true when hvpack did.
bool Pack(TempFolder& folder, const std::string& name, const std::string& strings, const std::string& menus)
{
    // Writes the strings source, the menus source and a manifest naming both. hvpack reads the
    // manifest and writes the pack `name` into the folder. std::system gives 0 only when hvpack
    // exits with 0.
    folder.WriteFile(name + ".strings.txt", strings);
    folder.WriteFile(name + ".menus.txt", menus);
    folder.WriteFile(name + ".txt", "strings " + name + ".strings.txt\nmenus " + name + ".menus.txt\n");
    const std::string command = std::string(HV_HVPACK) + " " + folder.Path() + name + ".txt " + folder.Path() + name;
    return std::system(command.c_str()) == 0;
}

int Check(TempFolder& folder, const std::string& name)
{
    // Compares `name` with ru.pack as the reference, so ru.pack must be packed first. stderr is
    // discarded.
    const std::string command
        = std::string(HV_HVPACK) + " --check " + folder.Path() + "ru.pack " + folder.Path() + name + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // Returns the exit code, or -1 when hvpack did not exit normally, for example when a signal
    // ended it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}

TEST(LanguagePackCheck, RefusesMissingStringsAndChangedFields)
{
    TempFolder folder;
    // A menu line gives its id, followed by its two keys. Each key is either a command id with a
    // text, or "none" for an absent key; menu 109 has no left key.
    const std::string menus = "menu 102\n    key 40008 \"Погода\"\n    key 40002 \"Меню\"\nmenu 109\n    none\n    key 2002 \"Готово\"\n";
    ASSERT_TRUE(Pack(folder, "ru.pack",
                     "101 \"Horavista\"\n108 \"версия %s\"\n374 \"Наблюдение %i %s от места, 100%%\"\n", menus));
    const std::string enMenus = "menu 102\n    key 40008 \"Weather\"\n    key 40002 \"Menu\"\nmenu 109\n    none\n    key 2002 \"Done\"\n";
    struct Row {
        const char* what;
        const char* strings;
        std::string menus;
        int status;
    };
    // Each refused row differs from the reference in one way. Only the whole pack exits with 0.
    // The others show the check requiring every reference string, no extra ids, non-empty texts,
    // and the same format fields in the same order, where %% is not a field. The same menus, with
    // the same key commands and the same absent keys, are also required.
    const Row rows[] = {
        { "a whole pack", "101 \"Horavista\"\n108 \"version %s\"\n374 \"Observed %i %s away, 100%%\"\n", enMenus, 0 },
        { "a missing string", "101 \"Horavista\"\n108 \"version %s\"\n", enMenus, 1 },
        { "fields swapped", "101 \"Horavista\"\n108 \"version %s\"\n374 \"%s %i\"\n", enMenus, 1 },
        { "a field changed", "101 \"Horavista\"\n108 \"version %d\"\n374 \"%i %s\"\n", enMenus, 1 },
        { "a field lost to %%", "101 \"Horavista\"\n108 \"version %%s\"\n374 \"%i %s\"\n", enMenus, 1 },
        { "an empty text", "101 \"\"\n108 \"version %s\"\n374 \"%i %s\"\n", enMenus, 1 },
        { "a string of its own", "101 \"Horavista\"\n108 \"version %s\"\n374 \"%i %s\"\n999 \"extra\"\n", enMenus, 1 },
        { "a missing menu", "101 \"Horavista\"\n108 \"version %s\"\n374 \"%i %s\"\n",
          "menu 102\n    key 40008 \"Weather\"\n    key 40002 \"Menu\"\n", 1 },
        { "a key's command changed", "101 \"Horavista\"\n108 \"version %s\"\n374 \"%i %s\"\n",
          "menu 102\n    key 40008 \"Weather\"\n    key 40003 \"Menu\"\nmenu 109\n    none\n    key 2002 \"Done\"\n", 1 },
        { "a key where there is none", "101 \"Horavista\"\n108 \"version %s\"\n374 \"%i %s\"\n",
          "menu 102\n    key 40008 \"Weather\"\n    key 40002 \"Menu\"\nmenu 109\n    key 2003 \"Cancel\"\n    key 2002 \"Done\"\n", 1 },
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(Pack(folder, "xx.mui", row.strings, row.menus)) << row.what;
        EXPECT_EQ(Check(folder, "xx.mui"), row.status) << row.what;
        // A refused pack is removed, so the build makes it again.
        EXPECT_EQ(std::filesystem::exists(folder.Path() + "xx.mui"), row.status == 0) << row.what;
    }
    // A file only four bytes long must be refused with 1 rather than end the checker abnormally.
    folder.WriteFile("broken.mui", "HVPK");
    EXPECT_EQ(Check(folder, "broken.mui"), 1);
}

TEST(LanguagePacks, SevenShipInTheProgramFolder)
{
    struct Row {
        const char* file;
        const wchar_t* loading; // string 233
        const wchar_t* weather; // the left key of menu 102
    };
    const Row rows[] = {
        { "Horavista.0409.mui", L"Loading Horavista", L"Weather" },
        { "Horavista.0419.mui", L"Загрузка Horavista", L"Погода" },
        { "Horavista.0407.mui", L"Horavista wird geladen", L"Wetter" },
        { "Horavista.040C.mui", L"Chargement de Horavista", L"Météo" },
        { "Horavista.0C0A.mui", L"Cargando Horavista", L"Tiempo" },
        { "Horavista.0410.mui", L"Caricamento di Horavista", L"Meteo" },
        { "Horavista.0804.mui", L"正在加载 Horavista", L"天气" },
    };
    // Every shipped pack must load as a data file. String 233 must match, and menu 102 must have
    // exactly two keys with the left one in the pack's language. SCOPED_TRACE labels failures with
    // the file name.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        HMODULE pack = LoadLibraryExW(Device::FromUtf8(std::string(HV_PROGRAM_DIR) + row.file).c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(pack, nullptr);
        WCHAR text[128];
        ASSERT_GT(LoadStringW(pack, 233, text, 128), 0);
        EXPECT_STREQ(text, row.loading);
        std::vector<Device::MenuKey> keys;
        ASSERT_TRUE(Device::LoadMenuKeys(pack, 102, &keys));
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].text, row.weather);
        FreeLibrary(pack);
    }
}

// The About text of every pack names each data source the program ships or uses, with the
// licence where one asks for credit.
TEST(LanguagePacks, AboutTextCreditsEveryDataSource)
{
    const char* packs[] = { "0409", "0419", "0407", "040C", "0C0A", "0410", "0804" };
    // "%s" is among the credits, so the version field must survive in every translation.
    const wchar_t* credits[] = { L"%s", L"GeoNames", L"CC BY 4.0", L"IANA Time Zone Database", L"Unicode CLDR",
                                 L"NASA Visible Earth (Blue Marble)", L"Mark James (famfamfam.com)",
                                 L"countries-list", L"@vvo/tzdb", L"Open-Meteo.com (CC BY 4.0)" };
    for (const char* lcid : packs) {
        SCOPED_TRACE(lcid);
        HMODULE pack = LoadLibraryExW(Device::FromUtf8(std::string(HV_PROGRAM_DIR) + "Horavista." + lcid + ".mui").c_str(),
                                      nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(pack, nullptr);
        const WCHAR* text = nullptr;
        // With a buffer size of 0, LoadStringW stores in `text` a pointer to the string itself and
        // returns its length. The whole text is thus read without truncation, and since it is not
        // null-terminated, the length bounds it.
        const int length = LoadStringW(pack, 108, reinterpret_cast<WCHAR*>(&text), 0);
        ASSERT_GT(length, 0);
        const std::wstring about(text, std::size_t(length));
        for (const wchar_t* credit : credits)
            EXPECT_NE(about.find(credit), std::wstring::npos) << Device::ToUtf8(credit);
        // The weather screen's own line for the weather source.
        const int weatherLength = LoadStringW(pack, 1100, reinterpret_cast<WCHAR*>(&text), 0);
        // A missing string 1100 gives length 0 and an empty text, so the find fails. max also
        // keeps a negative length from reaching size_t.
        EXPECT_NE(std::wstring(text, std::size_t(std::max(weatherLength, 0))).find(L"Open-Meteo.com (CC BY 4.0)"),
                  std::wstring::npos);
        FreeLibrary(pack);
    }
}
