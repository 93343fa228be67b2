#pragma once
// One decoded picture (PNG, GIF or JPEG) from a resource library or a file, drawn into a
// device context at its own size or scaled into a rectangle.
//
// Loading may run on any thread; drawing belongs to the window thread.

#include "platform/Gdi.h"
#include "platform/Imaging.h"
#include "platform/Resources.h"

#include <memory>

class CImage {
public:
    CImage() = default;
    ~CImage() = default;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Resource `id` of `type` (e.g. L"PNG", L"GIF") in `library`; a null library means the
    // program's own resources. Any picture held before is released first. False (and an
    // empty image) when the resource is missing or is not a whole picture.
    bool LoadResource(HMODULE library, UINT id, const WCHAR* type = L"PNG");
    // A picture file, e.g. the program folder's "Graphics/daymap_640x320.jpg".
    bool LoadFile(const WCHAR* path);
    void Release();

    bool IsLoaded() const { return m_image != nullptr; }
    // 0 while empty.
    int Width() const;
    int Height() const;

    // At its own size with its top-left at (x, y). Pictures with transparent pixels are
    // blended over what is there; opaque ones are copied. An empty image draws nothing
    // and returns false.
    bool Draw(HDC dc, int x, int y) const;
    // Scaled (nearest pixel) into `target`.
    bool Draw(HDC dc, const RECT& target) const;

    // The decoded pixels (top-down, premultiplied BGRA), valid until the next load or
    // release; null while empty.
    const Device::Image* Picture() const { return m_image.get(); }

private:
    std::unique_ptr<Device::Image> m_image;
};
