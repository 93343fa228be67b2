#include "Scale.h"

#include "DeviceFlags.h"

#include "platform/DeviceProfile.h"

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

// The device has one density for both axes.
int ScreenDpi()
{
    static const int dpi = CurrentProfile().dpi;
    return dpi;
}

}

int ScaleY(int n)
{
    return ScaleLength(n, ScreenDpi());
}

int ScaleX(int n)
{
    return ScaleLengthX(n, ScreenDpi(), IsPocketPC());
}
