// One clock face to PNG in a few lines: the drawing stack from the image library to AGG.
//
//   clock-face OUT.png      the device theme's 64 × 64 world clock face at 10:09:30

#include "CAnalogClock.h"
#include "CBitmapBuffer.h"
#include "ImageIds.h"

#include "platform/Imaging.h"
#include "platform/Module.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: clock-face OUT.png\n");
        return 2;
    }
    HMODULE pictures = LoadLibraryExW(Device::ProgramPath(L"graphics.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    CBitmapBuffer face;
    const bool loaded = face.LoadPngAlpha(UINT(WorldClockFace(ImageId::kThemeDevice, true)), pictures);
    if (pictures)
        FreeLibrary(pictures);
    if (!loaded) {
        std::fprintf(stderr, "clock-face: no face in graphics.dll\n");
        return 1;
    }
    CAnalogClock clock(true);
    // A world clock row's hands: no tails, no second hand.
    clock.SetHourLength(50, 0);
    clock.SetMinuteLength(72, 0);
    clock.SetHandWidths(3.0, 3.0, 0.0);
    clock.SetCentreDot(4.0);
    clock.SetBackground(&face);
    clock.SetTime(SYSTEMTIME { 2026, 3, 0, 29, 10, 9, 30, 0 });
    clock.Render();
    return Device::WritePng(Device::FromUtf8(argv[1]).c_str(), clock.Target().Bitmap()) ? 0 : 1;
}
