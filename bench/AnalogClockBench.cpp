// The world clock list renders one row-sized analog face per visible row on every paint:
// one 64 × 64 32-bit face (high resolution) rendered and blended into the back buffer.
// Goal: under 0.5 ms per face.

#include "CAnalogClock.h"
#include "CBitmapBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// A face like the pack's: an opaque disc on transparent corners (premultiplied grey).
void MakeFace(CBitmapBuffer* face, int size)
{
    face->CreateDib32(size, size);
    const int r = size / 2;
    for (int y = 0; y < size; ++y) {
        BYTE* row = face->Row(y);
        for (int x = 0; x < size; ++x) {
            const int dx = x - r, dy = y - r;
            if (dx * dx + dy * dy < r * r) {
                std::memset(row + x * 4, 0x30, 3);
                row[x * 4 + 3] = 255;
            }
        }
    }
}

void RowFace(benchmark::State& state)
{
    CBitmapBuffer face, backBuffer;
    MakeFace(&face, 64);
    backBuffer.CreateDib24(480, 72);
    CAnalogClock clock(true);
    // The row's settings: no second hand, no tails, 3-pixel hands, a 4-pixel dot.
    clock.SetHourLength(50, 0);
    clock.SetMinuteLength(72, 0);
    clock.SetHandWidths(3.0, 3.0, 0.0);
    clock.SetCentreDot(4.0);
    clock.SetBackground(&face);
    SYSTEMTIME time { 2026, 3, 0, 29, 10, 9, 30, 0 };
    for (auto _ : state) {
        time.wMinute = WORD((time.wMinute + 1) % 60);
        clock.SetTime(time);
        clock.Draw(backBuffer.Dc(), 10, 4, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RowFace)->Unit(benchmark::kMicrosecond);

}
