#pragma once
// The per-pixel arithmetic of AlphaBlend over spans of pixels, shared by the scaled and
// unscaled paths. Every division by 255 rounds to nearest.

#include "platform/Types.h"

namespace Device {

// Premultiplied source-over of `count` 32-bit source pixels, first scaled by the constant
// alpha k: d = s' + d × (255 − s'alpha) / 255, saturated. `dstBytes` is 3 or 4.
// Source pixel i is s[columns[i]], or s[i] when `columns` is null.
void BlendPremultiplied(BYTE* d, int dstBytes, const BYTE* s, const int* columns, int count, unsigned k);

// Constant alpha alone: d = (s × k + d × (255 − k)) / 255 on every channel; a 24-bit
// source counts as alpha 0.
void BlendConstant(BYTE* d, int dstBytes, const BYTE* s, int srcBytes, const int* columns, int count, unsigned k);

// round(v / 255) for v in [0, 255 × 255 + 255]: the same as (v + 127) / 255.
inline unsigned Div255(unsigned v)
{
    v += 128;
    return (v + (v >> 8)) >> 8;
}

}
