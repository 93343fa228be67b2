// Picture decoding and PNG encoding: the one door to libpng, libjpeg-turbo and giflib.
#include "platform/Imaging.h"

#include "GdiObjects.h"
#include "platform/Module.h"

#include <gif_lib.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Device {

namespace {

// The largest picture read (the day map is 2048 x 1024): a header naming more is refused
// before anything is reserved for it.
constexpr int kMaxPictureSide = 4096;
// The largest picture written (screens, review sheets).
constexpr int kMaxSide = 8192;

// Both sides must lie in 1..limit. Taking long long lets libpng's unsigned sizes and giflib's int
// sizes pass without wrapping, so a huge unsigned width is refused and never turned negative.
bool SizeAllowed(long long width, long long height, int limit = kMaxSide)
{
    return width > 0 && height > 0 && width <= limit && height <= limit;
}

bool PictureSizeAllowed(long long width, long long height)
{
    return SizeAllowed(width, height, kMaxPictureSide);
}

// Reads four bytes as one unsigned number, most significant byte first, which is how PNG stores
// chunk lengths.
std::uint32_t BigEndian32(const BYTE* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// libpng reserves what a chunk's length says before it reads the chunk: a few hundred bytes
// naming a 1.7 GB text chunk cost 1.7 GB. The picture is all in memory, so a chunk that
// claims more than is left marks a damaged file. A picture cut short at its end marker
// passes on to libpng, which accepts it.
bool PngChunksFit(const BYTE* data, std::size_t size)
{
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte check sum. The loop
    // looks at a chunk only while its length and type are both present.
    std::size_t at = 8; // after the signature
    while (size - at >= 8) {
        const std::uint32_t length = BigEndian32(data + at);
        // Subtracting from size, rather than adding to at, keeps the test from overflowing.
        // Example: at 8, size 100 and length 90 is refused, because only 84 bytes follow the type.
        if (length > 0x7FFFFFFFu || length > size - at - 8)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        // Example: at 8 with a 13-byte chunk moves to 29, then past the check sum to 33.
        at += 8 + std::size_t(length);
        if (size - at < 4)
            return true; // cut in the check sum: libpng tells
        at += 4;
    }
    return true;
}

// Straight BGRA rows → the picture.
bool DecodePng(const BYTE* data, std::size_t size, int* width, int* height, std::vector<BYTE>* bgra)
{
    // The chunk scan runs before libpng sees the data, so a lying length never reaches libpng's
    // reservation.
    if (!PngChunksFit(data, size))
        return false;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return false;
    // Checked after the header read and before the buffer is sized, so the state that begin_read
    // left is freed here.
    if (!PictureSizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, so that the size counts 4 bytes per pixel.
    image.format = PNG_FORMAT_BGRA;
    bgra->resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, matching the buffer sized just above.
    if (!png_image_finish_read(&image, nullptr, bgra->data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *width = int(image.width);
    *height = int(image.height);
    return true;
}

bool DecodeJpeg(const BYTE* data, std::size_t size, int* width, int* height, std::vector<BYTE>* bgra)
{
    // One decoder handle per call, destroyed below on every path that gets past here.
    tjhandle decoder = tjInitDecompress();
    if (!decoder)
        return false;
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    // Reads only the header first, so the size check runs before any pixel memory is reserved.
    bool ok = tjDecompressHeader3(decoder, data, static_cast<unsigned long>(size), &w, &h, &subsampling, &colourspace) == 0
        && PictureSizeAllowed(w, h);
    if (ok) {
        // TJPF_BGRA writes 4 bytes per pixel. The pitch of 0 passed next means rows of w * 4
        // bytes.
        bgra->resize(std::size_t(w) * std::size_t(h) * 4);
        ok = tjDecompress2(decoder, data, static_cast<unsigned long>(size), bgra->data(), w, 0, h, TJPF_BGRA, 0) == 0;
    }
    tjDestroy(decoder);
    *width = w;
    *height = h;
    return ok;
}

// The whole file in memory, and the read position that ReadGif advances.
struct GifSource {
    const BYTE* data;
    std::size_t size;
    std::size_t at;
};

// giflib's read callback: it copies up to `wanted` bytes from the position and returns how many.
// At the end of the data that number is 0.
int ReadGif(GifFileType* gif, GifByteType* out, int wanted)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    const std::size_t n = std::min(std::size_t(wanted), source->size - source->at);
    std::memcpy(out, source->data + source->at, n);
    source->at += n;
    return int(n);
}

// The first frame's indexes, row by row, and the control block before it. Reads record by
// record, so the screen's and the frame's sizes are checked before any pixel memory is
// reserved (giflib's slurp reserves what a 26-byte header asks: gigabytes).
bool ReadFirstFrame(GifFileType* gif, std::vector<GifPixelType>& raster, GraphicsControlBlock& control)
{
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return false;
        // Extensions before the first frame are read and skipped. Only their sub-blocks are
        // consumed.
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return false;
            // A graphics control extension fills `control`, which gives the transparent index.
            // block[0] is the block's length byte, and the data follows it.
            if (code == GRAPHICS_EXT_FUNC_CODE && block)
                DGifExtensionToGCB(block[0], block + 1, &control);
            // Every sub-block must be consumed so that the next record type is read from the right
            // place. A null block marks the end of the extension.
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return false;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return false; // the end, or a record of no known kind, before any frame
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return false;
        const GifImageDesc& d = gif->Image;
        if (!PictureSizeAllowed(d.Width, d.Height))
            return false;
        // Sized to the frame, not the screen. The frame's pixels are placed on the screen canvas
        // later.
        raster.assign(std::size_t(d.Width) * std::size_t(d.Height), 0);
        // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every
        // 4th from 2, every 2nd from 1.
        const int starts[] = { 0, 4, 2, 1 };
        const int steps[] = { 8, 8, 4, 2 };
        // Example: an interlaced frame 10 rows high is read as rows 0 and 8, then 4, then 2 and 6,
        // then 1, 3, 5, 7 and 9.
        for (int pass = 0; pass < (d.Interlace ? 4 : 1); ++pass) {
            const int step = d.Interlace ? steps[pass] : 1;
            for (int y = d.Interlace ? starts[pass] : 0; y < d.Height; y += step) {
                if (DGifGetLine(gif, &raster[std::size_t(y) * std::size_t(d.Width)], d.Width) == GIF_ERROR)
                    return false;
            }
        }
        return true;
    }
}

bool DecodeGif(const BYTE* data, std::size_t size, int* width, int* height, std::vector<BYTE>* bgra)
{
    GifSource source { data, size, 0 };
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadGif, &error);
    if (!gif)
        return false;
    std::vector<GifPixelType> raster;
    GraphicsControlBlock control {};
    // Starts as NO_TRANSPARENT_COLOR, so that without a control block no index is skipped.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    // The screen size is checked before any frame is read, since the canvas below is sized from
    // it.
    bool ok = PictureSizeAllowed(gif->SWidth, gif->SHeight) && ReadFirstFrame(gif, raster, control);
    if (ok) {
        const GifImageDesc& d = gif->Image;
        // A frame's own colour map takes precedence over the file's global one. If neither exists,
        // decoding fails.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        const int w = gif->SWidth, h = gif->SHeight;
        // The canvas has the screen's size. The frame is placed at its Left and Top offsets.
        bgra->assign(std::size_t(w) * std::size_t(h) * 4, 0); // uncovered pixels: transparent
        ok = map != nullptr;
        for (int y = 0; ok && y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const long long px = (long long)d.Left + x, py = (long long)d.Top + y;
                const int index = raster[std::size_t(y) * std::size_t(d.Width) + std::size_t(x)];
                // Skips pixels off the screen, transparent ones, and indexes past the map.
                // Example: with Left 10, frame width 20 and screen width 25, frame columns 15 and
                // beyond are skipped.
                if (px >= w || py >= h || index == control.TransparentColor || index >= map->ColorCount)
                    continue;
                BYTE* p = bgra->data() + (std::size_t(py) * std::size_t(w) + std::size_t(px)) * 4;
                const GifColorType& c = map->Colors[index];
                p[0] = c.Blue;
                p[1] = c.Green;
                p[2] = c.Red;
                p[3] = 255;
            }
        }
        *width = w;
        *height = h;
    }
    // Reached on both success and failure, so the giflib state is always closed once opened.
    DGifCloseFile(gif, &error);
    return ok;
}

}

// Builds the Image from straight BGRA rows of width * height * 4 bytes.
std::unique_ptr<Image> MakeImage(int width, int height, const std::vector<BYTE>& bgra)
{
    std::unique_ptr<Image> image(new Image);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of the input is the top row and pixel i
    // lies at byte i * 4.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    image->m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Nothing else has been made yet, so destroying the Image here releases nothing beyond itself.
    if (!image->m_bitmap)
        return nullptr;
    image->m_width = width;
    image->m_height = height;
    image->m_pixels = static_cast<BYTE*>(bits);
    // Premultiply once here, so drawing is one AlphaBlend.
    const std::size_t count = std::size_t(width) * std::size_t(height);
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE* s = &bgra[i * 4];
        BYTE* d = image->m_pixels + i * 4;
        const unsigned a = s[3];
        // One pixel that is not fully opaque is enough to switch Draw to AlphaBlend.
        if (a != 255)
            image->m_hasAlpha = true;
        for (int c = 0; c < 3; ++c)
            d[c] = BYTE((s[c] * a + 127) / 255);
        d[3] = BYTE(a);
    }
    // The bitmap stays selected in its own context for the Image's life. The destructor puts back
    // `m_previous` before deleting both.
    image->m_dc = CreateCompatibleDC(nullptr);
    image->m_previous = SelectObject(image->m_dc, image->m_bitmap);
    return image;
}

Image::~Image()
{
    if (m_dc) {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

BOOL Image::Draw(HDC dc, const RECT& target) const
{
    const int w = target.right - target.left, h = target.bottom - target.top;
    // Fully opaque pictures take a plain stretched copy. Others blend using the per-pixel alpha
    // premultiplied in MakeImage.
    if (!m_hasAlpha)
        return StretchBlt(dc, target.left, target.top, w, h, m_dc, 0, 0, m_width, m_height, SRCCOPY);
    return AlphaBlend(dc, target.left, target.top, w, h, m_dc, 0, 0, m_width, m_height,
                      BLENDFUNCTION { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA });
}

std::unique_ptr<Image> DecodeImage(const void* bytes, std::size_t size)
{
    const auto* data = static_cast<const BYTE*>(bytes);
    // The signature tests below read up to 8 bytes.
    if (!data || size < 8)
        return nullptr;
    int width = 0, height = 0;
    std::vector<BYTE> bgra;
    bool ok = false;
    // The decoder is picked by the leading bytes. Data that matches no signature gives nullptr.
    if (std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        ok = DecodePng(data, size, &width, &height, &bgra);
    else if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        ok = DecodeJpeg(data, size, &width, &height, &bgra);
    else if (std::memcmp(data, "GIF8", 4) == 0)
        ok = DecodeGif(data, size, &width, &height, &bgra);
    return ok ? MakeImage(width, height, bgra) : nullptr;
}

std::unique_ptr<Image> DecodeImageFile(const WCHAR* path)
{
    if (!path)
        return nullptr;
    // The path is converted to UTF-8 for the narrow file stream.
    std::ifstream in(ToUtf8(path), std::ios::binary);
    if (!in)
        return nullptr;
    // Reads the whole file into memory, since the decoders work on one buffer.
    const std::vector<BYTE> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    return DecodeImage(bytes.data(), bytes.size());
}

// The input has 4 bytes per pixel at `stride` bytes per row. With withAlpha false, each pixel's
// fourth byte is dropped.
bool EncodePng(const BYTE* bgra, int width, int height, std::ptrdiff_t stride, bool withAlpha, std::vector<BYTE>* png)
{
    if (!bgra || !png || !SizeAllowed(width, height))
        return false;
    // libpng reads whole rows of its own layout: repack to tight BGRA or BGR.
    const int channels = withAlpha ? 4 : 3;
    std::vector<BYTE> rows(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    for (int y = 0; y < height; ++y) {
        // The stride is signed, so bottom-up rows can be read with a negative stride from the top
        // row.
        const BYTE* s = bgra + y * stride;
        BYTE* d = rows.data() + std::size_t(y) * std::size_t(width) * std::size_t(channels);
        for (int x = 0; x < width; ++x, s += 4, d += channels)
            std::memcpy(d, s, std::size_t(channels));
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = withAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    png_alloc_size_t size = 0;
    // First asks libpng for the size the encoding needs, then writes into a buffer of that size.
    if (!png_image_write_get_memory_size(image, size, 0, rows.data(), 0, nullptr))
        return false;
    png->resize(size);
    if (!png_image_write_to_memory(&image, png->data(), &size, 0, rows.data(), 0, nullptr))
        return false;
    // Trims the buffer to the bytes actually written.
    png->resize(size);
    return true;
}

bool WritePng(const WCHAR* path, HBITMAP handle)
{
    // GdiAs gives null for a handle to any other kind of object, which is refused here.
    auto* bitmap = GdiAs<BitmapObject>(handle, GdiObject::Kind::Bitmap);
    if (!path || !bitmap)
        return false;
    const Surface& s = bitmap->surface;
    // Each pixel gets a 4-byte slot. A 24-bit surface fills only 3 of the 4 bytes, which is enough
    // because the PNG is written without alpha.
    std::vector<BYTE> bgra(std::size_t(s.width) * std::size_t(s.height) * 4);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            std::memcpy(&bgra[(std::size_t(y) * std::size_t(s.width) + std::size_t(x)) * 4], s.At(x, y),
                        std::size_t(s.BytesPerPixel()));
    std::vector<BYTE> png;
    // The stride is width * 4, since the packed copy above has no row padding.
    if (!EncodePng(bgra.data(), s.width, s.height, std::ptrdiff_t(s.width) * 4, false, &png))
        return false;
    std::ofstream out(ToUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // The result is whether the stream is still good after the flush, so an open or write failure
    // gives false.
    return bool(out.flush());
}

}
