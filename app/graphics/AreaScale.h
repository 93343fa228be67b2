#pragma once
// A decoded picture scaled to another size by area averaging: each target pixel is the
// mean of the source area it covers, partial source pixels weighted by how much of them
// it covers. Shrinking 1280 × 640 to 840 × 420 averages about 1.52 × 1.52 source pixels
// per target pixel, so fine detail (coastlines, rivers) blurs a little instead of
// breaking up as with nearest-pixel scaling; enlarging repeats source pixels.
//
// For any thread; the target bitmap then belongs to the window thread.

#include "CBitmapBuffer.h"

#include "platform/Imaging.h"

// Makes `target` a 32-bit section of width × height holding `picture` scaled (premultiplied
// channels averaged alike, so an opaque picture stays opaque). False, and an empty target,
// for an empty size, a size above 8192 on a side or when the device refuses the bitmap.
bool ScalePictureByArea(const Device::Image& picture, CBitmapBuffer& target, int width, int height);
