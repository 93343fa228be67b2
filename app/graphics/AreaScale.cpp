#include "AreaScale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kMaxSide = 8192;

// How the source pixels of one line fall on the target's. Measured in units of 1/target of
// a source pixel, target pixel i covers [i × source, (i + 1) × source) and source pixel u
// covers [u × target, (u + 1) × target); the overlaps are exact integers that add up to
// `source` for every target pixel. 3 → 2: pixel 0 takes source 0 (2) and 1 (1), pixel 1
// takes source 1 (1) and 2 (2).
struct Taps {
    std::vector<int> first; // per target pixel: its first source pixel
    std::vector<int> begin; // per target pixel, and one past the last: index into weight
    std::vector<std::uint32_t> weight;

    Taps(int source, int target)
    {
        for (int i = 0; i < target; ++i) {
            const long long from = (long long)i * source, to = from + source;
            const int u0 = int(from / target);
            first.push_back(u0);
            begin.push_back(int(weight.size()));
            for (int u = u0; (long long)u * target < to && u < source; ++u) {
                const long long lo = std::max(from, (long long)u * target);
                const long long hi = std::min(to, (long long)(u + 1) * target);
                weight.push_back(std::uint32_t(hi - lo));
            }
        }
        begin.push_back(int(weight.size()));
    }
};

}

bool ScalePictureByArea(const Device::Image& picture, CBitmapBuffer& target, int width, int height)
{
    const int sw = picture.Width(), sh = picture.Height();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || sw < 1 || sh < 1) {
        target.Destroy();
        return false;
    }
    if (!target.CreateDib32(width, height))
        return false;

    // Across: every source row to `width` pixels, each channel kept × 256 (at most 65280).
    const Taps across(sw, width);
    std::vector<std::uint16_t> rows(std::size_t(width) * std::size_t(sh) * 4);
    for (int v = 0; v < sh; ++v) {
        const BYTE* in = picture.Pixels() + std::size_t(v) * std::size_t(sw) * 4;
        std::uint16_t* out = &rows[std::size_t(v) * std::size_t(width) * 4];
        for (int x = 0; x < width; ++x, out += 4) {
            std::uint32_t sum[4] = { 0, 0, 0, 0 };
            const BYTE* p = in + std::size_t(across.first[std::size_t(x)]) * 4;
            for (int k = across.begin[std::size_t(x)]; k < across.begin[std::size_t(x) + 1]; ++k, p += 4) {
                const std::uint32_t w = across.weight[std::size_t(k)];
                for (int c = 0; c < 4; ++c)
                    sum[c] += p[c] * w;
            }
            // 255 × 8192 × 256 fits in 32 bits.
            for (int c = 0; c < 4; ++c)
                out[c] = std::uint16_t((sum[c] * 256 + std::uint32_t(sw) / 2) / std::uint32_t(sw));
        }
    }

    // Down: the rows of each target row, weighted, back to 8 bits.
    const Taps down(sh, height);
    std::vector<std::uint32_t> sum(std::size_t(width) * 4);
    const std::uint32_t divisor = std::uint32_t(sh) * 256;
    for (int y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0u);
        int v = down.first[std::size_t(y)];
        for (int k = down.begin[std::size_t(y)]; k < down.begin[std::size_t(y) + 1]; ++k, ++v) {
            const std::uint32_t w = down.weight[std::size_t(k)];
            const std::uint16_t* in = &rows[std::size_t(v) * std::size_t(width) * 4];
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += in[i] * w;
        }
        BYTE* out = target.Row(y);
        for (std::size_t i = 0; i < sum.size(); ++i)
            out[i] = BYTE((sum[i] + divisor / 2) / divisor);
    }
    return true;
}
