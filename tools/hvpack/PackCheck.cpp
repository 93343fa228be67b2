/*
 * Compares a language pack with the reference pack. Read parses each pack's bytes into a map from
 * (type, id) to contents, rejecting any header, count or entry that would read past the end.
 * ComparePacks then checks each string's printf fields through FormatFields and each menu's keys
 * through MenuKeys. It also reports reference strings and menus that the pack lacks, and anything
 * in the pack that the reference lacks. RunPackCheck loads both files, prints the differences and
 * deletes a pack that has any.
 */
#include "PackCheck.h"

#include "platform/ResourcePack.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>

namespace {

// The read is little-endian, so bytes 01 02 00 00 give 513. The callers must bound-check first,
// because the read itself does not.
std::uint32_t U32(const std::string& bytes, std::size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t U16(const std::string& bytes, std::size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint16_t(p[0] | (p[1] << 8));
}

using Key = std::pair<std::string, std::uint32_t>; // (type, id)

// The pack's resources by type and id; nothing when the pack is damaged.
std::optional<std::map<Key, std::string>> Read(const std::string& bytes)
{
    using namespace ResourcePack;
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0 || U32(bytes, 4) != kVersion)
        return std::nullopt;
    const std::uint32_t count = U32(bytes, 8);
    // Division keeps count * kEntrySize from overflowing, and the whole entry table must fit after
    // the header.
    if (count > (bytes.size() - kHeaderSize) / kEntrySize)
        return std::nullopt;
    std::map<Key, std::string> resources;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = kHeaderSize + std::size_t(i) * kEntrySize;
        // Each entry holds the type name in its first kTypeSize bytes, then the id at +16, the
        // data offset at +20 and the size at +24.
        const std::uint32_t offset = U32(bytes, entry + 20), size = U32(bytes, entry + 24);
        // The test is written as size > size() - offset so that a huge offset plus size cannot
        // wrap around and pass.
        if (offset > bytes.size() || size > bytes.size() - offset)
            return std::nullopt;
        const std::string type(bytes.data() + entry, strnlen(bytes.data() + entry, kTypeSize));
        // A repeated (type, id) keeps the last entry's bytes.
        resources[{ type, U32(bytes, entry + 16) }] = bytes.substr(offset, size);
    }
    return resources;
}

// A menu's keys as (command, flags), text left out; nothing when the menu is damaged.
std::optional<std::vector<std::pair<std::uint32_t, std::uint16_t>>> MenuKeys(const std::string& menu)
{
    // A menu is a 16-bit key count, then for each key a 32-bit command, 16-bit flags, a 16-bit
    // text length and the text. One key with 12 text bytes takes 2 + 8 + 12 = 22 bytes. at never
    // passes size(), so the subtractions below cannot wrap.
    if (menu.size() < 2)
        return std::nullopt;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> keys;
    std::size_t at = 2;
    for (std::uint16_t k = 0, count = U16(menu, 0); k < count; ++k) {
        if (menu.size() - at < 8)
            return std::nullopt;
        keys.emplace_back(U32(menu, at), U16(menu, at + 4));
        const std::size_t length = U16(menu, at + 6);
        at += 8;
        if (menu.size() - at < length)
            return std::nullopt;
        at += length;
    }
    return keys;
}

std::string Joined(const std::vector<std::string>& fields)
{
    std::string text;
    for (const std::string& f : fields)
        text += (text.empty() ? "" : " ") + f;
    return "\"" + text + "\"";
}

std::string Name(const Key& key)
{
    const char* kind = key.first == ResourcePack::kStringType ? "string " : key.first == ResourcePack::kMenuType ? "menu " : "";
    // Strings and menus read as "string 101" or "menu 102", and other types show their type name,
    // as "PNG 5".
    return kind + (kind[0] ? "" : key.first + " ") + std::to_string(key.second);
}

}

std::vector<std::string> FormatFields(const std::string& text)
{
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        // %[flags][width][.precision][length]conversion
        std::size_t end = i + 1;
        // Tracing "%.1f%%" at i = 0: flags and width match nothing, '.' takes the precision 1 and
        // there is no length, so end lands on 'f' and the field is "%.1f". i becomes 3, and the
        // later "%%" is skipped.
        end = text.find_first_not_of("-+ #0", end);
        end = text.find_first_not_of("0123456789*", end == std::string::npos ? text.size() : end);
        if (end != std::string::npos && text[end] == '.')
            end = text.find_first_not_of("0123456789*", end + 1);
        if (end != std::string::npos)
            end = text.find_first_not_of("hlLqjztI", end);
        if (end != std::string::npos)
            end = text.find_first_not_of("0123456789", end); // I64
        // The field runs through the conversion character at end. A '%' with no conversion after
        // it takes the rest of the text and ends the scan.
        fields.push_back(text.substr(i, end == std::string::npos ? std::string::npos : end + 1 - i));
        if (end == std::string::npos)
            break;
        i = end;
    }
    return fields;
}

std::vector<std::string> ComparePacks(const std::string& reference, const std::string& pack)
{
    const auto want = Read(reference);
    const auto have = Read(pack);
    if (!want)
        return { "the reference is not a whole resource pack" };
    if (!have)
        return { "not a whole resource pack" };
    std::vector<std::string> differences;
    for (const auto& [key, bytes] : *want) {
        // Only the reference's strings and menus are checked, so its other types are neither
        // compared nor required.
        if (key.first != ResourcePack::kStringType && key.first != ResourcePack::kMenuType)
            continue;
        const auto found = have->find(key);
        if (found == have->end()) {
            differences.push_back(Name(key) + " is missing");
            continue;
        }
        if (key.first == ResourcePack::kStringType) {
            if (found->second.empty() && !bytes.empty())
                differences.push_back(Name(key) + " is empty");
            const auto fields = FormatFields(bytes);
            const auto ours = FormatFields(found->second);
            // Fields must match exactly and in order, so "%d" against "%i", or swapped fields,
            // count as a difference.
            if (fields != ours)
                differences.push_back(Name(key) + ": format fields " + Joined(ours) + " where the reference has " + Joined(fields));
        } else {
            const auto keys = MenuKeys(bytes);
            const auto ours = MenuKeys(found->second);
            // If only the reference's menu is damaged, nothing is compared. Key texts are ignored,
            // and commands and flags must match one for one.
            if (!ours)
                differences.push_back(Name(key) + " is damaged");
            else if (keys && *keys != *ours)
                differences.push_back(Name(key) + ": its keys or their commands differ from the reference's");
        }
    }
    for (const auto& [key, bytes] : *have) {
        // This pass covers every type, so even an extra picture in the pack is a difference.
        if (!want->count(key))
            differences.push_back(Name(key) + " is not in the reference");
    }
    return differences;
}

int RunPackCheck(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hvpack --check REFERENCE.pack PACK\n");
        return 2;
    }
    std::string bytes[2];
    for (int i = 0; i < 2; ++i) {
        std::ifstream in(args[std::size_t(i)], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "hvpack: %s: cannot read\n", args[std::size_t(i)].c_str());
            return 1;
        }
        bytes[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::vector<std::string> differences = ComparePacks(bytes[0], bytes[1]);
    if (differences.empty())
        return 0;
    for (const std::string& difference : differences)
        std::fprintf(stderr, "hvpack: %s: %s\n", args[1].c_str(), difference.c_str());
    std::error_code ignored;
    // With the error_code overload a failed delete is silent, and the status is 1 either way.
    std::filesystem::remove(args[1], ignored);
    return 1;
}
