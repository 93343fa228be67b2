/*
 * Checks the program's built-in resource pack against its sources: every line of strings.ru.txt,
 * chosen texts the program depends on, every soft-key menu, and the names in ResourceIds.h. It
 * also checks that hvpack packs files and refuses bad sources. ProgramModule opens the embedded
 * pack once and caches the handle for every test. String reads through that handle, and
 * SourceStrings parses the source table so the two can be compared line by line.
 */
#include "ProgramResources.h"

#include "platform/Module.h"
#include "platform/Resources.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

HMODULE ProgramModule()
{
    // The static local is initialised once, on the first call. The handle is shared by all tests
    // and never freed.
    static HMODULE module = [] {
        std::size_t size = 0;
        const unsigned char* bytes = ProgramResourcePack(&size);
        return Device::OpenResourcePack(bytes, size);
    }();
    return module;
}

std::wstring String(UINT id)
{
    WCHAR buffer[1024];
    // n counts the characters copied, at most 1023. A missing id gives 0 and so an empty string.
    const int n = LoadStringW(ProgramModule(), id, buffer, 1024);
    return std::wstring(buffer, std::size_t(n));
}

// The source table's lines "id "text"", with the escapes read.
std::vector<std::pair<UINT, std::string>> SourceStrings()
{
    std::ifstream in(HV_RES_DIR "/strings.ru.txt");
    std::vector<std::pair<UINT, std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The text is everything between the first and the last quote, so escaped inner quotes
        // stay inside. The id is what precedes the first quote; stoul stops at the space. A
        // backslash before r, n or t gives that control character, and before anything else gives
        // the character itself, so `7 "a\"b"` reads as a"b.
        const std::size_t open = line.find('"'), close = line.rfind('"');
        std::string text;
        for (std::size_t i = open + 1; i < close; ++i) {
            char c = line[i];
            if (c == '\\') {
                c = line[++i];
                c = c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
            text += c;
        }
        out.emplace_back(UINT(std::stoul(line.substr(0, open))), text);
    }
    return out;
}

}

TEST(ProgramResources, EveryStringOfTheTableReadsBack)
{
    ASSERT_NE(ProgramModule(), nullptr);
    const auto strings = SourceStrings();
    // More than 200 shows the file was found and read. An empty read would let the loop below pass
    // without checking anything.
    EXPECT_GT(strings.size(), 200u);
    for (const auto& [id, text] : strings)
        EXPECT_EQ(String(id), Device::FromUtf8(text)) << "string " << id;
}

TEST(ProgramResources, TextsTheProgramDependsOn)
{
    struct Row {
        UINT id;
        const wchar_t* text;
    };
    const Row rows[] = {
        { 101, L"Horavista" },
        { 233, L"Загрузка Horavista" },
        { 234, L"Добавить город" },
        { 237, L"Выход" },
        { 215, L"(°C)" },
        { 247, L"Подождите..." },
        { 294, L"Обработка новые данные\r\n\r\nПодождите" },
        { 315, L"Назначение аппаратных кнопок действиям калькулятора.\r\n\r\nВыберите действие, затем нажмите "
               L"аппаратную кнопку, чтобы назначить ее действию." },
        { 321, L"Название город" },
        { 374, L"Наблюдение сделано %i %s от места" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(String(row.id), row.text) << "string " << row.id;
    // Every weather condition and wind direction text exists.
    for (UINT id = 327; id <= 365; ++id)
        EXPECT_FALSE(String(id).empty()) << "string " << id;
    // The About text takes the version.
    EXPECT_NE(String(108).find(L"%s"), std::wstring::npos);
}

TEST(ProgramResources, EverySoftKeyMenu)
{
    struct Row {
        UINT menu;
        UINT leftId; // 0: no left key
        const wchar_t* left;
        UINT rightId;
        const wchar_t* right;
    };
    const Row rows[] = {
        { 102, 40008, L"Погода", 40002, L"Меню" },     { 104, 2002, L"Готово", 2003, L"Отмена" },
        { 105, 2003, L"Отмена", 2005, L"Поиск" },      { 106, 2006, L"Назад", 2004, L"Очистить" },
        { 107, 2006, L"Назад", 2005, L"Поиск" },       { 108, 2002, L"Готово", 2007, L"Обновить" },
        { 109, 0, L"", 2002, L"Готово" },              { 121, 2002, L"Готово", 40002, L"Меню" },
        { 122, 0, L"", 2003, L"Отмена" },              { 228, 2002, L"Готово", 40009, L"Измерения" },
        { 229, 2002, L"Готово", 40010, L"Изменить" },  { 230, 2002, L"Готово", 40002, L"Меню" },
        { 231, 2002, L"Готово", 40011, L"Смещение" },  { 232, 40011, L"Сброс", 40012, L"Старт" },
        { 233, 40013, L"Этап", 40014, L"Стоп" },       { 234, 40016, L"Влево", 40017, L"Вправо" },
        { 235, 2003, L"Отмена", 40018, L"Выполнить" }, { 312, 40019, L"Да", 40020, L"Нет" },
        { 314, 2002, L"Готово", 40021, L"Web" },       { 321, 2003, L"Отмена", 40022, L"Далее" },
        { 322, 2006, L"Назад", 40022, L"Далее" },      { 323, 2006, L"Назад", 2002, L"Готово" },
        { 325, 2002, L"Готово", 2004, L"Очистить" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "menu " << row.menu);
        std::vector<Device::MenuKey> keys;
        // keys[0] is the left key and keys[1] the right. A leftId of 0 means the left key is
        // absent with an empty text; the right key is present in every menu.
        ASSERT_TRUE(Device::LoadMenuKeys(ProgramModule(), row.menu, &keys));
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].present, row.leftId != 0);
        EXPECT_EQ(keys[0].id, row.leftId);
        EXPECT_EQ(keys[0].text, row.left);
        EXPECT_TRUE(keys[1].present);
        EXPECT_EQ(keys[1].id, row.rightId);
        EXPECT_EQ(keys[1].text, row.right);
    }
}

TEST(Hvpack, PacksFilesAndRefusesBadSources)
{
    TempFolder folder;
    // The icon file is 9 bytes, and the resource must keep that size. The strings source tests a
    // comment line, the \t and \" escapes, and a comment after the text.
    folder.WriteFile("icon.png", "\x89PNG icon");
    folder.WriteFile("s.txt", "# comment\n7 \"tab\\there \\\"quoted\\\"\"  # trailing comment\n");
    folder.WriteFile("ok.txt", "strings s.txt\nresource png 136 icon.png\n");
    const std::string hvpack = HV_HVPACK;
    const std::string pack = folder.Path() + "out.pack";
    ASSERT_EQ(std::system((hvpack + " " + folder.Path() + "ok.txt " + pack).c_str()), 0);
    HMODULE module = LoadLibraryExW(Device::FromUtf8(pack).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    WCHAR buffer[64];
    LoadStringW(module, 7, buffer, 64);
    EXPECT_STREQ(buffer, L"tab\there \"quoted\"");
    HRSRC png = FindResourceW(module, MAKEINTRESOURCEW(136), L"PNG");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(SizeofResource(module, png), 9u);
    FreeLibrary(module);

    const char* bad[] = {
        "7 \"one\"\n7 \"twice\"\n", // the same identifier twice
        "7 \"bad \\q escape\"\n",
        "7 \"no closing quote\n",
        "x7 \"not a number\"\n",
        "7 \"\xC3\"\n", // not UTF-8
    };
    for (const char* source : bad) {
        folder.WriteFile("s.txt", source);
        // Each bad source must make hvpack exit with a non-zero status.
        EXPECT_NE(std::system((hvpack + " " + folder.Path() + "ok.txt " + pack + " 2>/dev/null").c_str()), 0) << source;
    }
}

// Every name of ResourceIds.h stands for a string or a menu of the table, and every command
// of the menus has a name there.
TEST(ProgramResources, NamedIdentifiersAgreeWithTheTables)
{
    std::ifstream header(HV_RES_DIR "/ResourceIds.h");
    ASSERT_TRUE(header);
    std::set<UINT> commands;
    int strings = 0;
    int menus = 0;
    std::string line;
    while (std::getline(header, line)) {
        std::istringstream words(line);
        std::string constexprWord, type, name, equals;
        unsigned long value = 0;
        // Only lines of the form "constexpr type name = value" pass the extraction; other lines
        // fail it and are skipped.
        if (!(words >> constexprWord >> type >> name >> equals >> value) || constexprWord != "constexpr")
            continue;
        if (name.starts_with("IDS_")) {
            EXPECT_FALSE(String(UINT(value)).empty()) << name;
            ++strings;
        } else if (name.starts_with("IDR_")) {
            std::vector<Device::MenuKey> keys;
            EXPECT_TRUE(Device::LoadMenuKeys(ProgramModule(), UINT(value), &keys)) << name;
            ++menus;
        } else if (name.starts_with("ID_")) {
            commands.insert(UINT(value));
        }
    }
    EXPECT_GT(strings, 100);
    // IDS_ names must read as non-empty strings, and IDR_ names as loadable menus, of which there
    // must be exactly 23. ID_ names are collected as the known commands.
    EXPECT_EQ(menus, 23);
    std::ifstream source(HV_RES_DIR "/menus.txt");
    while (std::getline(source, line)) {
        std::istringstream words(line);
        std::string key;
        UINT command = 0;
        // Only "key command" lines of menus.txt pass. Their command must be among the ID_ values;
        // "menu" and "none" lines are skipped.
        if (words >> key >> command && key == "key") {
            EXPECT_TRUE(commands.count(command)) << "command " << command << " has no name";
        }
    }
}
