// hvctl config: reads and sets values of the device's registry, so nobody edits its file by
// hand. A key is a value the program knows by name (UpdateServer, Use24, ...) or a full path
// such as HKLM\Software\Quillfern\Horavista\UpdateServer.

#include "Commands.h"

#include "platform/Module.h"
#include "platform/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The subkey under the hive that holds every name of kKnown; Resolve and List pair it with each
// entry's root.
constexpr const wchar_t* kProgramKey = L"Software\\Quillfern\\Horavista";

// A name the command accepts without a path: it resolves to `root`\kProgramKey with the name
// itself as the value name. `type` decides what Set writes, and List prints `meaning`.
struct KnownValue {
    const char* name;
    HKEY root;
    DWORD type;
    const char* meaning;
};

// The device's settings of the program (machine-wide) and the user's own.
const KnownValue kKnown[] = {
    { "UpdateServer", HKEY_LOCAL_MACHINE, REG_SZ, "the data update's server, e.g. http://updates.example.org" },
    { "UpdateServer2", HKEY_LOCAL_MACHINE, REG_SZ, "the update's second server, tried when the first fails" },
    { "WeatherServer", HKEY_LOCAL_MACHINE, REG_SZ, "the weather service's server" },
    { "Use24", HKEY_CURRENT_USER, REG_DWORD, "24-hour clock (1) or 12-hour (0)" },
    { "UseFH", HKEY_CURRENT_USER, REG_DWORD, "degrees Fahrenheit (1) or Celsius (0)" },
    { "UseMPH", HKEY_CURRENT_USER, REG_DWORD, "wind in miles per hour (1)" },
    { "UseMBAR", HKEY_CURRENT_USER, REG_DWORD, "pressure in millibars (1)" },
    { "Theme", HKEY_CURRENT_USER, REG_DWORD, "the colour theme, 0 to 2" },
    { "View", HKEY_CURRENT_USER, REG_DWORD, "the screen shown at start, 0 to 3" },
    { "ShowIconBar", HKEY_CURRENT_USER, REG_DWORD, "the icon bar at the bottom (1) or none (0)" },
};

// A value's hive, subkey and value name. A full path leaves `type` at REG_NONE, so Set goes by
// what is already stored.
struct Location {
    HKEY root { nullptr };
    std::wstring key;
    std::wstring name;
    DWORD type { REG_NONE }; // REG_NONE: whatever the value holds, or text for a new one
};

// Known names are tried first, compared case-sensitively. Any other text is split at its first and
// last backslash. "HKLM\Software\Quillfern\Horavista\UpdateServer" gives root HKLM, key
// "Software\Quillfern\Horavista" and name "UpdateServer". Text with no backslash, a single one
// ("HKLM\Name") or a trailing one is refused, and so is an unknown hive word; hive words are also
// case-sensitive.
bool Resolve(const std::string& text, Location& where)
{
    for (const KnownValue& known : kKnown) {
        if (text == known.name) {
            where = { known.root, kProgramKey, Device::FromUtf8(known.name), known.type };
            return true;
        }
    }
    const std::wstring path = Device::FromUtf8(text);
    const std::size_t hive = path.find(L'\\');
    const std::size_t last = path.rfind(L'\\');
    if (hive == std::wstring::npos || last == hive || last + 1 >= path.size())
        return false;
    const std::wstring root = path.substr(0, hive);
    if (root == L"HKLM" || root == L"HKEY_LOCAL_MACHINE")
        where.root = HKEY_LOCAL_MACHINE;
    else if (root == L"HKCU" || root == L"HKEY_CURRENT_USER")
        where.root = HKEY_CURRENT_USER;
    else if (root == L"HKCR" || root == L"HKEY_CLASSES_ROOT")
        where.root = HKEY_CLASSES_ROOT;
    else
        return false;
    where.key = path.substr(hive + 1, last - hive - 1);
    where.name = path.substr(last + 1);
    // Two backslashes in a row after the hive ("HKLM\\Name") leave the key empty, and that is
    // refused as well.
    return !where.key.empty();
}

// The value's type; REG_NONE when it is not there.
DWORD StoredType(const Location& where)
{
    // The key is opened read-only. The query passes no buffer, so it learns only the type. A
    // missing key and a missing value both give REG_NONE.
    HKEY opened = nullptr;
    if (RegOpenKeyExW(where.root, where.key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return REG_NONE;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(opened, where.name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        type = REG_NONE;
    RegCloseKey(opened);
    return type;
}

// Dispatches on the stored type and returns the exit status: 0 after printing, 1 when the value is
// unset. Any type other than REG_DWORD or REG_SZ is reported as binary data.
int Get(const Location& where, const std::string& key)
{
    switch (StoredType(where)) {
    case REG_DWORD:
        std::printf("%lu\n", static_cast<unsigned long>(Device::RegistryDword(where.root, where.key.c_str(), where.name.c_str(), 0)));
        return 0;
    case REG_SZ:
        std::printf("%s\n", Device::ToUtf8(Device::RegistryString(where.root, where.key.c_str(), where.name.c_str(), L"")).c_str());
        return 0;
    case REG_NONE:
        std::fprintf(stderr, "hvctl config: %s is not set\n", key.c_str());
        return 1;
    default:
        std::fprintf(stderr, "hvctl config: %s holds binary data\n", key.c_str());
        return 1;
    }
}

// strtoull with base 0 takes "0x10" as 16 and "010" as octal 8. A leading '-' is refused up front
// because strtoull would wrap "-1" to a huge number. Trailing text fails the *end test, and
// "4294967296" fails the 32-bit bound.
bool ParseDword(const std::string& text, DWORD& value)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(text.c_str(), &end, 0);
    if (*end || errno == ERANGE || number > 0xFFFFFFFFull)
        return false;
    value = DWORD(number);
    return true;
}

// `where` is a copy, so its type can be settled here. --dword forces a DWORD. A known name keeps
// its table type. A full path follows the stored type, or becomes text when nothing is stored.
// Setting "abc" on a stored DWORD is refused with 2; a failed write returns 1.
int Set(Location where, const std::string& key, const std::string& text, bool dword)
{
    if (dword)
        where.type = REG_DWORD;
    else if (where.type == REG_NONE)
        where.type = StoredType(where) == REG_DWORD ? REG_DWORD : REG_SZ;
    bool ok = false;
    if (where.type == REG_DWORD) {
        DWORD value = 0;
        if (!ParseDword(text, value)) {
            std::fprintf(stderr, "hvctl config: %s takes a number from 0 to 4294967295\n", key.c_str());
            return 2;
        }
        ok = Device::RegistrySetDword(where.root, where.key.c_str(), where.name.c_str(), value);
    } else {
        ok = Device::RegistrySetString(where.root, where.key.c_str(), where.name.c_str(), Device::FromUtf8(text));
    }
    if (!ok) {
        std::fprintf(stderr, "hvctl config: cannot set %s\n", key.c_str());
        return 1;
    }
    return 0;
}

// Prints the registry file, then each known value. An unset value and one of any other type both
// show "(not set)".
int List()
{
    std::printf("registry: %s\n", Device::RegistryFile().c_str());
    for (const KnownValue& known : kKnown) {
        const Location where { known.root, kProgramKey, Device::FromUtf8(known.name), known.type };
        std::string value = "(not set)";
        if (StoredType(where) == REG_DWORD)
            value = std::to_string(Device::RegistryDword(where.root, kProgramKey, where.name.c_str(), 0));
        else if (StoredType(where) == REG_SZ)
            value = Device::ToUtf8(Device::RegistryString(where.root, kProgramKey, where.name.c_str(), L""));
        // The widths count bytes, so a non-ASCII value shifts the meaning column.
        std::printf("%-16s %-28s %s\n", known.name, value.c_str(), known.meaning);
    }
    return 0;
}

}

// Accepts up to three plain words plus the --dword flag, wherever it stands. "list" must stand
// alone, "get" takes one key and "set" takes a key and a value. Any other shape prints the usage
// and returns 2. --dword has an effect only on set.
int RunConfig(const Arguments& args)
{
    if (const int status = CheckArguments(args, "config", {}, 3, { "--dword" }); status >= 0)
        return status;
    Arguments words;
    bool dword = false;
    for (const std::string& arg : args)
        arg == "--dword" ? void(dword = true) : words.push_back(arg);
    const std::string verb = words.empty() ? std::string() : words[0];
    if (verb == "list" && words.size() == 1)
        return List();
    const bool get = verb == "get" && words.size() == 2;
    const bool set = verb == "set" && words.size() == 3;
    if (!get && !set) {
        std::fprintf(stderr, "usage: hvctl %s\n", CommandUsage("config"));
        return 2;
    }
    Location where;
    if (!Resolve(words[1], where)) {
        std::fprintf(stderr, "hvctl config: no value \"%s\": a name of `hvctl config list` or HKLM\\KEY\\NAME\n",
                     words[1].c_str());
        return 2;
    }
    // The key exactly as typed is passed on for messages, whether it was a known name or a path.
    return get ? Get(where, words[1]) : Set(where, words[1], words[2], dword);
}
