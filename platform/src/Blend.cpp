// AlphaBlend's pixel arithmetic: a plain loop for every case, and SSE2 for whole runs of
// 32-bit pixels, four at a time, with the same rounding.
#include "Blend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Device {

namespace {

// Source-over for one pixel whose channels are already premultiplied and scaled: each channel
// becomes source + destination × (255 − a) / 255, capped at 255 so a channel larger than its alpha
// cannot wrap. With a = 128 and a destination channel of 200, rest is 127 and Div255(25400) is
// 100. A 3-byte destination has no alpha to update.
inline void Over(BYTE* d, int dstBytes, unsigned b, unsigned g, unsigned r, unsigned a)
{
    const unsigned rest = 255 - a;
    d[0] = BYTE(std::min(255u, b + Div255(d[0] * rest)));
    d[1] = BYTE(std::min(255u, g + Div255(d[1] * rest)));
    d[2] = BYTE(std::min(255u, r + Div255(d[2] * rest)));
    if (dstBytes == 4)
        d[3] = BYTE(std::min(255u, a + Div255(d[3] * rest)));
}

// Takes source pixels through the column table or one after another. An all-zero pixel is skipped
// under any constant, since scaling zero keeps it zero and d × 255 / 255 rounds back to d.
void PremultipliedLoop(BYTE* d, int db, const BYTE* s, const int* columns, int count, unsigned k)
{
    for (int i = 0; i < count; ++i, d += db) {
        const BYTE* p = s + (columns ? columns[i] : i) * 4;
        DWORD pixel;
        std::memcpy(&pixel, p, 4);
        if (pixel == 0)
            continue;
        // With no constant to apply, an opaque source simply replaces the destination; copying db
        // bytes writes only blue, green and red into a 24-bit target.
        if (k == 255) {
            if (p[3] == 255) {
                std::memcpy(d, p, std::size_t(db));
                continue;
            }
            Over(d, db, p[0], p[1], p[2], p[3]);
            continue;
        }
        Over(d, db, Div255(p[0] * k), Div255(p[1] * k), Div255(p[2] * k), Div255(p[3] * k));
    }
}

// A weighted mean of source and destination with weights k and 255 − k; the sum is at most 255 ×
// 255, so no cap is needed. With k = 128, source 255 over destination 0 gives Div255(32640) = 128.
void ConstantLoop(BYTE* d, int db, const BYTE* s, int sb, const int* columns, int count, unsigned k)
{
    const unsigned rest = 255 - k;
    for (int i = 0; i < count; ++i, d += db) {
        const BYTE* p = s + (columns ? columns[i] : i) * sb;
        d[0] = BYTE(Div255(p[0] * k + d[0] * rest));
        d[1] = BYTE(Div255(p[1] * k + d[1] * rest));
        d[2] = BYTE(Div255(p[2] * k + d[2] * rest));
        if (db == 4)
            d[3] = BYTE(Div255((sb == 4 ? p[3] : 0u) * k + d[3] * rest));
    }
}

#if defined(__SSE2__)

// Eight 16-bit products, each at most 255 × 255, divided by 255 with rounding:
// ((v + 128) × 257) >> 16 equals Div255.
inline __m128i Div255x8(__m128i v)
{
    // The largest input, 255 × 255 + 128 = 65153, still fits an unsigned 16-bit lane, so the
    // addition cannot wrap before the high-half multiply.
    return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// [b g r a b g r a] → [a a a a a a a a], per pixel.
inline __m128i SpreadAlpha(__m128i pixels)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Four pixels of premultiplied source-over; returns how many pixels it handled (a
// multiple of 4), leaving the rest to the loop.
int PremultipliedSse2(BYTE* d, const BYTE* s, int count, unsigned k)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
    const __m128i constant = _mm_set1_epi16(short(k));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        // Clear source pixels leave the target as it is, whatever the constant.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xFFFF)
            continue;
        // Four opaque pixels with no constant are stored unchanged. A group in which only some
        // pixels are clear is still computed, which leaves those pixels' destination as it was.
        if (k == 255) {
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alphaBits), alphaBits)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4), src);
                continue;
            }
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i * 4));
        __m128i sLow = _mm_unpacklo_epi8(src, zero);
        __m128i sHigh = _mm_unpackhi_epi8(src, zero);
        // Scaling first, alpha lane included, makes SpreadAlpha below read the scaled alpha, as
        // the loop's Over does.
        if (k != 255) {
            sLow = Div255x8(_mm_mullo_epi16(sLow, constant));
            sHigh = Div255x8(_mm_mullo_epi16(sHigh, constant));
        }
        const __m128i dLow = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(full, SpreadAlpha(sLow))));
        const __m128i dHigh =
            Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(full, SpreadAlpha(sHigh))));
        // Packing saturates each lane to a byte and the saturating add caps the sum at 255,
        // matching the min in Over.
        const __m128i sum = _mm_adds_epu8(_mm_packus_epi16(sLow, sHigh), _mm_packus_epi16(dLow, dHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4), sum);
    }
    // With count 10, i stops at 8 and the last two pixels go to the loop.
    return i;
}

// ConstantLoop's formula for 32-bit source and target, four pixels a step; each lane's sum is at
// most 255 × 255, so the 16-bit products are exact.
int ConstantSse2(BYTE* d, const BYTE* s, int count, unsigned k)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i constant = _mm_set1_epi16(short(k));
    const __m128i rest = _mm_set1_epi16(short(255 - k));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i * 4));
        const __m128i low = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), constant),
                                                   _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), rest)));
        const __m128i high = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), constant),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), rest)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4), _mm_packus_epi16(low, high));
    }
    return i;
}

#endif

}

// The SIMD path needs adjacent pixels and a 4-byte target; whatever it leaves, such as the last 3
// of 7 pixels, the loop finishes from the same offset into destination, source and table.
void BlendPremultiplied(BYTE* d, int dstBytes, const BYTE* s, const int* columns, int count, unsigned k)
{
    int done = 0;
#if defined(__SSE2__)
    if (!columns && dstBytes == 4)
        done = PremultipliedSse2(d, s, count, k);
#endif
    PremultipliedLoop(d + done * dstBytes, dstBytes, s + done * 4, columns ? columns + done : nullptr, count - done, k);
}

void BlendConstant(BYTE* d, int dstBytes, const BYTE* s, int srcBytes, const int* columns, int count, unsigned k)
{
    int done = 0;
#if defined(__SSE2__)
    // Both sides must be 32-bit, because the SIMD loads read four bytes per source pixel.
    if (!columns && dstBytes == 4 && srcBytes == 4)
        done = ConstantSse2(d, s, count, k);
#endif
    ConstantLoop(d + done * dstBytes, dstBytes, s + done * srcBytes, srcBytes, columns ? columns + done : nullptr,
                 count - done, k);
}

}
