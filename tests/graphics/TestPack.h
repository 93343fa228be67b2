#pragma once
// Tiny PNG pictures made in the test, and the packs that hold them (support/TestPack.h).

#include "support/TestPack.h"

#include "platform/Imaging.h"
#include "platform/Resources.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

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
