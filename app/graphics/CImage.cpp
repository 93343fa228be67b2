/*
 * Wraps one decoded picture held by a unique pointer. Each load releases the old picture before
 * decoding, so a failed load leaves the image empty. Both drawing overloads refuse an empty image,
 * and the rectangle form also refuses an empty rectangle, before handing the picture to the
 * device.
 */
#include "CImage.h"

bool CImage::LoadResource(HMODULE library, UINT id, const WCHAR* type)
{
    Release();
    HRSRC resource = FindResourceW(library, MAKEINTRESOURCEW(id), type);
    if (!resource)
        return false;
    // The scope operator selects the Windows function; without it the name would resolve to this
    // member.
    HGLOBAL data = ::LoadResource(library, resource);
    const void* bytes = data ? LockResource(data) : nullptr;
    const DWORD size = SizeofResource(library, resource);
    if (!bytes || size == 0)
        return false;
    // The decoder reads the resource's bytes in place; they stay with the library.
    m_image = Device::DecodeImage(bytes, size);
    return m_image != nullptr;
}

bool CImage::LoadFile(const WCHAR* path)
{
    Release();
    m_image = Device::DecodeImageFile(path);
    return m_image != nullptr;
}

void CImage::Release()
{
    m_image.reset();
}

int CImage::Width() const
{
    return m_image ? m_image->Width() : 0;
}

int CImage::Height() const
{
    return m_image ? m_image->Height() : 0;
}

bool CImage::Draw(HDC dc, int x, int y) const
{
    if (!m_image)
        return false;
    // Builds the rectangle from the picture's own size and lets the rectangle form draw it: a 10 ×
    // 20 picture at (5, 5) fills {5, 5, 15, 25}.
    return Draw(dc, RECT { x, y, x + m_image->Width(), y + m_image->Height() });
}

bool CImage::Draw(HDC dc, const RECT& target) const
{
    if (!m_image || target.right <= target.left || target.bottom <= target.top)
        return false;
    return m_image->Draw(dc, target) != FALSE;
}
