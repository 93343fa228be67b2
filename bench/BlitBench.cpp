// Full-screen copies on the default device (480×640, 32-bit) beside a memcpy of the same
// bytes. Goals: BitBlt within 2× of memcpy, AlphaBlend within 4×.
#include "platform/Gdi.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 640;
// 480 × 640 × 4 = 1,228,800 bytes, one 32-bit screen.
constexpr std::size_t kBytes = std::size_t(kWidth) * kHeight * 4;

// A 32-bit DIB section selected into its own memory DC, so GDI calls and direct byte writes reach
// the same pixels.
class Surface {
public:
    Surface()
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        // A negative height makes the DIB top-down, so row 0 is the first row in memory, as
        // PaintOverlay indexes it.
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<BYTE*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~Surface()
    {
        // The bitmap is selected out first, then the DC is deleted and then the bitmap, since a
        // bitmap still selected into a DC must not be deleted.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    HDC Dc() const { return m_dc; }
    BYTE* Bits() const { return m_bits; }

private:
    HBITMAP m_bitmap;
    BYTE* m_bits;
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A premultiplied picture like a themed overlay: a third transparent, a third opaque,
// a third with alpha running across.
void PaintOverlay(BYTE* bits)
{
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            BYTE* p = bits + (std::size_t(y) * kWidth + std::size_t(x)) * 4;
            // x * 3 / 480 gives band 0 for x 0..159, band 1 for 160..319 and band 2 for 320..479.
            const int band = x * 3 / kWidth;
            const BYTE a = band == 0 ? 0 : band == 1 ? 255 : BYTE((x * 7 + y) & 0xFF);
            // Each colour channel is a fraction of alpha, which keeps the pixel premultiplied.
            p[0] = BYTE(a * 3 / 4);
            p[1] = BYTE(a / 2);
            p[2] = BYTE(a / 4);
            p[3] = a;
        }
    }
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<BYTE> from(kBytes, 1), to(kBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    // Counting the bytes per iteration lets the runs be compared as throughput.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
BENCHMARK(BM_Memcpy);

void BM_BitBlt(benchmark::State& state)
{
    Surface source, target;
    std::memset(source.Bits(), 0x5A, kBytes);
    for (auto _ : state) {
        BitBlt(target.Dc(), 0, 0, kWidth, kHeight, source.Dc(), 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
BENCHMARK(BM_BitBlt);

void BM_AlphaBlend(benchmark::State& state)
{
    Surface source, target;
    PaintOverlay(source.Bits());
    std::memset(target.Bits(), 0x80, kBytes);
    // The argument is the source constant alpha: 255 uses per-pixel alpha alone, while 128 also
    // halves it.
    const BLENDFUNCTION blend { AC_SRC_OVER, 0, BYTE(state.range(0)), AC_SRC_ALPHA };
    for (auto _ : state) {
        AlphaBlend(target.Dc(), 0, 0, kWidth, kHeight, source.Dc(), 0, 0, kWidth, kHeight, blend);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
// Registered twice, once for each constant alpha.
BENCHMARK(BM_AlphaBlend)->Arg(255)->Arg(128);

// The worst case: no pixel clear or opaque, so every one is computed.
void BM_AlphaBlendAllTranslucent(benchmark::State& state)
{
    Surface source, target;
    for (std::size_t i = 0; i < kBytes; i += 4) {
        // Alpha cycles through 1..254: pixel 253 gets 254 and pixel 254 wraps to 1, so no pixel
        // gets 0 or 255.
        const BYTE a = BYTE(1 + (i / 4) % 254);
        // Colour channels at half of alpha stay premultiplied.
        source.Bits()[i] = source.Bits()[i + 1] = source.Bits()[i + 2] = BYTE(a / 2);
        source.Bits()[i + 3] = a;
    }
    std::memset(target.Bits(), 0x80, kBytes);
    const BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    for (auto _ : state) {
        AlphaBlend(target.Dc(), 0, 0, kWidth, kHeight, source.Dc(), 0, 0, kWidth, kHeight, blend);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
BENCHMARK(BM_AlphaBlendAllTranslucent);

void BM_TransparentBlt(benchmark::State& state)
{
    Surface source, target;
    PaintOverlay(source.Bits());
    for (auto _ : state) {
        // Magenta is the colour key that TransparentBlt leaves out.
        TransparentBlt(target.Dc(), 0, 0, kWidth, kHeight, source.Dc(), 0, 0, kWidth, kHeight, RGB(255, 0, 255));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
BENCHMARK(BM_TransparentBlt);

}
