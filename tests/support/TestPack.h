#pragma once
// Resource packs made in the test by the documented layout, independently of the packer:
// a header "HVPK", version 1, the entry count, then one 32-byte entry per resource (type
// name padded to 16 bytes, id, offset, size, 0) and the resources, each on a 4-byte boundary.

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

struct TestResource {
    std::string type; // "PNG", "GIF", "#6" (a string), "#4" (a menu)
    std::uint32_t id;
    std::string bytes;
};

inline void PutU16(std::string* out, unsigned v)
{
    out->push_back(char(v & 0xFF));
    out->push_back(char((v >> 8) & 0xFF));
}

inline void PutU32(std::string* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(char((v >> (8 * i)) & 0xFF));
}

// Entries sorted by type then id, as the packer writes them; nothing after the last one.
inline std::string MakePack(std::vector<TestResource> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const TestResource& a, const TestResource& b) { return std::tie(a.type, a.id) < std::tie(b.type, b.id); });
    std::string pack = "HVPK";
    PutU32(&pack, 1);
    PutU32(&pack, std::uint32_t(entries.size()));
    PutU32(&pack, 0);
    std::string data;
    const std::size_t start = 16 + 32 * entries.size();
    for (const TestResource& e : entries) {
        data.resize((data.size() + 3) & ~std::size_t(3), '\0');
        std::string type = e.type;
        type.resize(16, '\0');
        pack += type;
        PutU32(&pack, e.id);
        PutU32(&pack, std::uint32_t(start + data.size()));
        PutU32(&pack, std::uint32_t(e.bytes.size()));
        PutU32(&pack, 0);
        data += e.bytes;
    }
    return pack + data;
}

struct TestKey {
    std::uint32_t id; // 0: no key in this place
    std::string text; // UTF-8
};

// A menu resource: the key count, then per key its command, a flag (1: no key), the text.
inline std::string MenuBytes(const std::vector<TestKey>& keys)
{
    std::string bytes;
    PutU16(&bytes, unsigned(keys.size()));
    for (const TestKey& key : keys) {
        PutU32(&bytes, key.id);
        PutU16(&bytes, key.id ? 0 : 1);
        PutU16(&bytes, unsigned(key.text.size()));
        bytes += key.text;
    }
    return bytes;
}

// A pack of soft-key menus.
inline std::string MenuPack(const std::vector<std::pair<std::uint32_t, std::vector<TestKey>>>& menus)
{
    std::vector<TestResource> entries;
    for (const auto& [id, keys] : menus)
        entries.push_back({ "#4", id, MenuBytes(keys) });
    return MakePack(std::move(entries));
}
