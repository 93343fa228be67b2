#pragma once
// Tiny resource packs and PNG pictures made in the test, by the documented pack layout.

#include "platform/Imaging.h"
#include "platform/Resources.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

struct TestResource {
    std::string type;
    std::uint32_t id;
    std::string bytes;
};

inline void PutU32(std::string* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(char((v >> (8 * i)) & 0xFF));
}

// Entries sorted by type then id, each resource on a 4-byte boundary.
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
        std::string type = e.type;
        type.resize(16, '\0');
        pack += type;
        PutU32(&pack, e.id);
        PutU32(&pack, std::uint32_t(start + data.size()));
        PutU32(&pack, std::uint32_t(e.bytes.size()));
        PutU32(&pack, 0);
        data += e.bytes;
        data.resize((data.size() + 3) & ~std::size_t(3), '\0');
    }
    return pack + data;
}

// A PNG of `width` × `height` pixels given as 0xAARRGGBB (not premultiplied), rows top
// first.
inline std::string MakePng(int width, int height, const std::vector<std::uint32_t>& argb, bool withAlpha)
{
    std::vector<BYTE> bgra;
    for (std::uint32_t p : argb) {
        bgra.push_back(BYTE(p));
        bgra.push_back(BYTE(p >> 8));
        bgra.push_back(BYTE(p >> 16));
        bgra.push_back(BYTE(p >> 24));
    }
    std::vector<BYTE> png;
    Device::EncodePng(bgra.data(), width, height, width * 4, withAlpha, &png);
    return std::string(png.begin(), png.end());
}
