// hvimage: the build's picture steps, for the image and flag libraries and the day map.
//
//   hvimage keyed IN.png OUT.png RRGGBB...   every pixel becomes the nearest listed colour
//                                            (opaque), so themes can swap exact colours
//   hvimage gif IN.png OUT.gif [SCALE]       a GIF of the picture, each pixel SCALE × SCALE
//                                            (default 1); transparent pixels stay so
//   hvimage jpeg IN OUT.jpg WIDTH HEIGHT     the picture averaged down to WIDTH × HEIGHT,
//                                            JPEG quality 90
//
// Exit status 0 on success, 1 on failure (with a message), 2 on a usage error.

#include "platform/Imaging.h"
#include "platform/Module.h"

#include <gif_lib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs one of three picture conversions, chosen by main from its arguments. Keyed snaps every
// pixel to the nearest listed colour and writes a PNG. Gif writes an indexed GIF, optionally
// enlarged. Jpeg averages the picture down and writes a JPEG. Each one decodes the input through
// Load and reads pixels only through At, which turns the image's premultiplied BGRA bytes into
// plain RGB with alpha. Every step prints its own message and returns 1 on failure, so main only
// passes the status on.
struct Rgba {
    int r, g, b, a;
};

std::unique_ptr<Device::Image> Load(const std::string& path)
{
    auto image = Device::DecodeImageFile(Device::FromUtf8(path).c_str());
    // Callers only test the pointer, because the message naming the path is already printed here.
    if (!image)
        std::fprintf(stderr, "hvimage: %s: not a picture\n", path.c_str());
    return image;
}

// Un-premultiplied colour of pixel (x, y).
Rgba At(const Device::Image& image, int x, int y)
{
    // Rows are taken as exactly Width()*4 bytes with no padding; the size_t casts keep the offset
    // from overflowing int on large pictures.
    const BYTE* p = image.Pixels() + (std::size_t(y) * std::size_t(image.Width()) + std::size_t(x)) * 4;
    const int a = p[3];
    if (a == 0)
        return { 0, 0, 0, 0 };
    // Alpha is divided out with rounding: a stored channel of 64 at alpha 128 gives
    // (64*255+64)/128 = 128. A fully transparent pixel returns zeros instead of dividing by zero.
    return { (p[2] * 255 + a / 2) / a, (p[1] * 255 + a / 2) / a, (p[0] * 255 + a / 2) / a, a };
}

bool WriteBytes(const std::string& path, const void* bytes, std::size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
    // This test also catches a file that never opened, since writing to a failed stream leaves it
    // failed.
    if (!out) {
        std::fprintf(stderr, "hvimage: %s: cannot write\n", path.c_str());
        return false;
    }
    return true;
}

int Keyed(const std::string& in, const std::string& out, const std::vector<std::string>& colours)
{
    auto image = Load(in);
    if (!image || colours.empty())
        return 1;
    std::vector<Rgba> palette;
    for (const std::string& c : colours) {
        // Each colour is read as hex up to its first non-hex character, and the low 24 bits become
        // red, green and blue at full alpha.
        const unsigned long v = std::strtoul(c.c_str(), nullptr, 16);
        palette.push_back({ int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255, 255 });
    }
    const int w = image->Width(), h = image->Height();
    std::vector<BYTE> bgra(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba p = At(*image, x, y);
            // Transparent parts read as the first colour (the background).
            if (p.a < 128)
                p = palette[0];
            // Nearest means the smallest squared RGB distance. bestDistance starts at -1 so the
            // first colour is always taken, and the strict < keeps the earlier colour on a tie, so
            // list order decides between equally near colours.
            const Rgba* best = &palette[0];
            long bestDistance = -1;
            for (const Rgba& q : palette) {
                const long d = long(p.r - q.r) * (p.r - q.r) + long(p.g - q.g) * (p.g - q.g) + long(p.b - q.b) * (p.b - q.b);
                if (bestDistance < 0 || d < bestDistance) {
                    bestDistance = d;
                    best = &q;
                }
            }
            // Alpha is forced opaque whatever the input had.
            BYTE* o = &bgra[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            o[0] = BYTE(best->b);
            o[1] = BYTE(best->g);
            o[2] = BYTE(best->r);
            o[3] = 255;
        }
    }
    std::vector<BYTE> png;
    if (!Device::EncodePng(bgra.data(), w, h, w * 4, false, &png))
        return 1;
    return WriteBytes(out, png.data(), png.size()) ? 0 : 1;
}

int Gif(const std::string& in, const std::string& out, int scale)
{
    auto image = Load(in);
    // A SCALE outside 1..8, including a non-number that atoi reads as 0, fails without a message.
    if (!image || scale < 1 || scale > 8)
        return 1;
    const int w = image->Width() * scale, h = image->Height() * scale;
    // Index 0 is transparent; the picture's colours follow in order of appearance.
    std::map<unsigned, int> index;
    // Index 0 is reserved before any pixel is seen; the control block below marks it transparent,
    // so its colour is never drawn.
    std::vector<GifColorType> colours { GifColorType { 255, 0, 255 } };
    std::vector<GifPixelType> pixels(std::size_t(w) * std::size_t(h));
    bool anyTransparent = false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer division repeats each source pixel: with SCALE 3, output columns 0–2 all
            // read source column 0.
            const Rgba p = At(*image, x / scale, y / scale);
            int i = 0;
            if (p.a < 128) {
                anyTransparent = true;
            } else {
                const unsigned key = unsigned(p.r) << 16 | unsigned(p.g) << 8 | unsigned(p.b);
                auto found = index.find(key);
                if (found == index.end()) {
                    // The test runs before adding, so the table stops at 256 entries: index 0 plus
                    // 255 picture colours, all that an 8-bit index reaches.
                    if (colours.size() >= 256) {
                        std::fprintf(stderr, "hvimage: %s: more than 255 colours\n", in.c_str());
                        return 1;
                    }
                    found = index.emplace(key, int(colours.size())).first;
                    colours.push_back(GifColorType { GifByteType(p.r), GifByteType(p.g), GifByteType(p.b) });
                }
                i = found->second;
            }
            pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = GifPixelType(i);
        }
    }
    // bits is the smallest width of at least 1 whose 2^bits covers the table. Index 0 plus 2
    // colours is 3 entries, so bits = 2 and the table is padded with black to 4. An
    // all-transparent picture gets bits = 1 and 2 entries.
    int bits = 1;
    while ((1u << bits) < colours.size())
        ++bits;
    colours.resize(std::size_t(1) << bits, GifColorType { 0, 0, 0 });

    int error = 0;
    GifFileType* gif = EGifOpenFileName(out.c_str(), false, &error);
    if (!gif) {
        std::fprintf(stderr, "hvimage: %s: cannot write\n", out.c_str());
        return 1;
    }
    ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
    bool ok = map && EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_OK;
    // The transparency extension is written only when some pixel used index 0.
    if (ok && anyTransparent) {
        GraphicsControlBlock control {};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = 0;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, &pixels[std::size_t(y) * std::size_t(w)], w) == GIF_OK;
    GifFreeMapObject(map);
    // The file is closed even after an earlier failure, and a failing close also counts as a
    // failed encoding.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    if (!ok)
        std::fprintf(stderr, "hvimage: %s: GIF encoding failed\n", out.c_str());
    return ok ? 0 : 1;
}

int Jpeg(const std::string& in, const std::string& out, int width, int height)
{
    auto image = Load(in);
    // Only shrinking is allowed, so each output pixel covers at least one whole source pixel and
    // total below is never zero.
    if (!image || width < 1 || height < 1 || width > image->Width() || height > image->Height())
        return 1;
    // Each output pixel averages the source area it covers (box filter), e.g. 2048 → 640
    // averages 3.2 source columns per output column, partial columns weighted.
    const double sx = double(image->Width()) / width, sy = double(image->Height()) / height;
    std::vector<BYTE> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum[3] = { 0, 0, 0 }, total = 0;
            // With sx = 3.2 at output column 1, the span is 3.2–6.4, so source columns 3, 4, 5 and
            // 6 get weights 0.8, 1, 1 and 0.4, which sum to 3.2.
            const double x0 = x * sx, x1 = x0 + sx, y0 = y * sy, y1 = y0 + sy;
            // The bounds against Height() and Width() keep floating-point rounding at the last
            // span's end from reaching past the picture.
            for (int v = int(y0); v < y1 && v < image->Height(); ++v) {
                const double wy = std::min(y1, v + 1.0) - std::max(y0, double(v));
                for (int u = int(x0); u < x1 && u < image->Width(); ++u) {
                    const double wx = std::min(x1, u + 1.0) - std::max(x0, double(u));
                    // Alpha is not a weight here: a fully transparent pixel counts as black at
                    // full weight.
                    const Rgba p = At(*image, u, v);
                    sum[0] += p.r * wx * wy;
                    sum[1] += p.g * wx * wy;
                    sum[2] += p.b * wx * wy;
                    total += wx * wy;
                }
            }
            BYTE* o = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            for (int c = 0; c < 3; ++c)
                o[c] = BYTE(sum[c] / total + 0.5);
        }
    }
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Pitch 0 means rows packed at width*3 bytes; the output uses 4:2:0 chroma subsampling and the
    // accurate DCT.
    const bool ok = handle && tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90,
                                          TJFLAG_ACCURATEDCT) == 0;
    bool written = ok && WriteBytes(out, jpeg, size);
    if (!ok)
        std::fprintf(stderr, "hvimage: JPEG encoding failed\n");
    tjFree(jpeg);
    if (handle)
        tjDestroy(handle);
    return written ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: hvimage keyed IN.png OUT.png RRGGBB...\n"
                         "       hvimage gif IN.png OUT.gif [SCALE]\n"
                         "       hvimage jpeg IN OUT.jpg WIDTH HEIGHT\n");
    return 2;
}

}

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // keyed needs at least one colour after its two paths. Any other word or argument count falls
    // through to Usage and status 2.
    if (args.size() >= 4 && args[0] == "keyed")
        return Keyed(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    if ((args.size() == 3 || args.size() == 4) && args[0] == "gif")
        return Gif(args[1], args[2], args.size() == 4 ? std::atoi(args[3].c_str()) : 1);
    if (args.size() == 5 && args[0] == "jpeg")
        return Jpeg(args[1], args[2], std::atoi(args[3].c_str()), std::atoi(args[4].c_str()));
    return Usage();
}
