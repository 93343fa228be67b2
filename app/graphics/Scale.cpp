#include "Scale.h"

#include "DeviceFlags.h"

#include "platform/System.h"

#include <cstdlib>

int ScaleLength(int n, int dpi)
{
    // Exact integer rounding: |n| × dpi fits easily in 64 bits for any layout constant.
    const long long product = static_cast<long long>(std::abs(n)) * dpi;
    const long long rounded = (product * 2 + 96) / 192; // half away from zero
    return static_cast<int>(n < 0 ? -rounded : rounded);
}

int ScaleLengthX(int n, int dpi, bool pocketPC)
{
    return pocketPC ? ScaleLength(n, dpi) : n;
}

namespace {

// The screen's pixels per inch, asked once: 96 on a 240 × 320 screen, 192 on 480 × 640.
struct ScreenDpi {
    int x;
    int y;
};

const ScreenDpi& Screen()
{
    static const ScreenDpi dpi { GetDeviceCaps(nullptr, LOGPIXELSX), GetDeviceCaps(nullptr, LOGPIXELSY) };
    return dpi;
}

}

int ScaleY(int n)
{
    return ScaleLength(n, Screen().y);
}

int ScaleX(int n)
{
    return ScaleLengthX(n, Screen().x, IsPocketPC());
}
