// PNG, GIF and JPEG pictures (resource packs, the day map file) through the device's
// decoder, drawn once into a small bitmap.

#include "platform/Imaging.h"

#include "FuzzFolder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        FuzzFolder::Get();
        return true;
    }();
    (void)ready;
    auto image = Device::DecodeImage(data, size);
    if (!image)
        return 0;
    if (image->Width() <= 0 || image->Height() <= 0 || image->Width() > 4096 || image->Height() > 4096)
        __builtin_trap();
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 8;
    info.bmiHeader.biHeight = -8;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    image->Draw(dc, RECT { 0, 0, 8, 8 });
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
