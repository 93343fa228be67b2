/*
 * Reads a tz release code (four digits followed by lower-case letters) either from a data label or
 * from the first line of a zoneinfo folder's tzdata.zi. Both paths share one format check. It also
 * finds the zoneinfo folder from TZDIR.
 */
#include "TzdataVersion.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

// "2026f" at the start of `text`: four digits and lower-case letters.
std::string Release(std::string_view text)
{
    std::size_t n = 0;
    // The scan stops at four digits, so "20261f" gets n = 4 and then fails, because '1' is not a
    // letter.
    while (n < text.size() && n < 4 && std::isdigit(static_cast<unsigned char>(text[n])))
        ++n;
    if (n != 4)
        return {};
    while (n < text.size() && std::islower(static_cast<unsigned char>(text[n])))
        ++n;
    // At least one letter is required: "2026" gives empty, and "2026f-0+deb12u1" gives "2026f".
    return n > 4 ? std::string(text.substr(0, n)) : std::string();
}

}

std::string TzdataOfLabel(std::string_view label)
{
    constexpr std::string_view kWord = "tzdata ";
    // Only the first "tzdata " in the label is looked at.
    const std::size_t at = label.find(kWord);
    return at == std::string_view::npos ? std::string() : Release(label.substr(at + kWord.size()));
}

std::string InstalledTzdata(const std::string& folder)
{
    std::ifstream file(folder + "/tzdata.zi");
    std::string line;
    // A missing or empty file gives an empty release.
    if (!std::getline(file, line))
        return {};
    constexpr std::string_view kPrefix = "# version ";
    return line.starts_with(kPrefix) ? Release(std::string_view(line).substr(kPrefix.size())) : std::string();
}

std::string ZoneinfoFolder()
{
    const char* dir = std::getenv("TZDIR");
    // An empty TZDIR is treated as unset.
    return dir && *dir ? dir : "/usr/share/zoneinfo";
}
