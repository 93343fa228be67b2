#include "CurrencyRates.h"

#include "CMemBuffer.h"

#include <algorithm>

namespace {
// Two empty strings, the date's halves, the flag and the rate.
constexpr std::size_t kMinRecordSize = 2 + 8 + 4 + 4;
}

bool ReadCurrencyRates(CMemBuffer& buffer, std::vector<CurrencyRate>& rates, unsigned& base)
{
    rates.clear();
    buffer.set_offset(0);
    const unsigned count = buffer.read_uint();
    base = buffer.read_uint();
    if (buffer.overrun() || count == 0 || base >= count)
        return false;
    // A count read from a file bounds nothing: reserve no more than the bytes could hold.
    rates.reserve(std::min<std::size_t>(count, (buffer.bufferSize() - buffer.currPosition()) / kMinRecordSize));
    for (unsigned i = 0; i < count; ++i) {
        CurrencyRate rate;
        rate.code = buffer.read_string();
        rate.name = buffer.read_string();
        const std::uint64_t low = buffer.read_uint();
        const std::uint64_t high = buffer.read_uint();
        rate.date = high << 32 | low;
        rate.flag = buffer.read_int();
        rate.rate = buffer.read_float();
        if (buffer.overrun()) {
            rates.clear();
            return false;
        }
        rates.push_back(std::move(rate));
    }
    return true;
}
