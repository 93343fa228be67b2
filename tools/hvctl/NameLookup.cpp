#include "NameLookup.h"

#include "FoldName.h"

#include "platform/Module.h"

#include <algorithm>
#include <cstdio>

eMatch MatchName(const std::string& typed, const std::string& folded, const std::string& name)
{
    if (name == typed)
        return eMatch::eExact;
    return FoldName(std::string_view(name)) == folded ? eMatch::eFolded : eMatch::eNone;
}

std::vector<std::string> ClosestNames(const std::string& typed, std::vector<std::string> names, std::size_t count)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const std::wstring key = FoldName(std::wstring_view(Device::FromUtf8(typed)));
    const std::size_t limit = std::max<std::size_t>(2, key.size() / 2);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (std::string& name : names) {
        const std::size_t distance = EditDistance(key, FoldName(std::wstring_view(Device::FromUtf8(name))));
        if (distance <= limit)
            near.emplace_back(distance, std::move(name));
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> closest;
    for (std::size_t i = 0; i < std::min(count, near.size()); ++i)
        closest.push_back(std::move(near[i].second));
    return closest;
}

bool FindCountryTyped(CTimeZoneDB& db, const std::string& typed, unsigned& country)
{
    if (db.FindCountry(typed, country))
        return true;
    const std::string folded = FoldName(std::string_view(typed));
    std::vector<unsigned> found;
    std::vector<std::string> names;
    for (unsigned c = 0; c < db.CountryCount(); ++c) {
        names.push_back(db.GetCountryName(c));
        if (MatchName(typed, folded, names.back()) != eMatch::eNone)
            found.push_back(c);
    }
    if (found.size() == 1) {
        country = found[0];
        return true;
    }
    if (found.empty()) {
        ReportNoMatch("country", typed, ClosestNames(typed, names));
        return false;
    }
    std::fprintf(stderr, "hvctl: \"%s\" names several countries:\n", typed.c_str());
    for (unsigned c : found)
        std::fprintf(stderr, "  %s\n", names[c].c_str());
    return false;
}

void ReportNoMatch(const char* what, const std::string& typed, const std::vector<std::string>& closest)
{
    std::fprintf(stderr, "hvctl: no %s named \"%s\"%s\n", what, typed.c_str(), closest.empty() ? "" : ". Closest:");
    for (const std::string& name : closest)
        std::fprintf(stderr, "  %s\n", name.c_str());
}
