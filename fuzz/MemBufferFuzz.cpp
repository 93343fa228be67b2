// CMemBuffer's record reads over any bytes: the first bytes choose the reads (and cursor
// moves), the rest is the record. No read may leave the buffer.

#include "CMemBuffer.h"
#include "CWeatherReport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kScript = 16;
    if (size < kScript)
        return 0;
    CMemBuffer buffer;
    buffer.attach(reinterpret_cast<const char*>(data + kScript), static_cast<unsigned long>(size - kScript));
    unsigned char out[300];
    for (std::size_t i = 0; i < kScript; ++i) {
        const unsigned op = data[i];
        switch (op % 16) {
        case 0: buffer.read_char(); break;
        case 1: buffer.read_uchar(); break;
        case 2: buffer.read_bool(); break;
        case 3: buffer.read_short(); break;
        case 4: buffer.read_ushort(); break;
        case 5: buffer.read_int(); break;
        case 6: buffer.read_uint(); break;
        case 7: buffer.read_long(); break;
        case 8: buffer.read_ulong(); break;
        case 9: buffer.read_float(); break;
        case 10: buffer.read_double(); break;
        case 11: {
            const char* text = buffer.read_string();
            if (!text)
                std::abort();
            break;
        }
        case 12: buffer.read_data(out, op / 16 * 19); break;
        case 13: buffer.skip(op / 16); break;
        case 14: buffer.set_offset(op / 16 * 7); break;
        default: {
            CWeatherReport report;
            report.Load(buffer);
            break;
        }
        }
    }
    // An owned copy scrambled and unscrambled is the same bytes again.
    CMemBuffer owned;
    owned.write_data(data, unsigned(size));
    owned.XOR(owned.bufferSize());
    owned.XOR(owned.bufferSize());
    for (std::size_t i = 0; i < size; ++i) {
        if (owned.dataPtr()[i] != data[i])
            std::abort();
    }
    return 0;
}
