// The rates file data/currency.dat (shipped, and downloaded by the data job).

#include "CMemBuffer.h"
#include "CurrencyRates.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemBuffer buffer;
    buffer.attach(reinterpret_cast<const char*>(data), static_cast<unsigned long>(size));
    std::vector<CurrencyRate> rates;
    unsigned base = 0;
    if (ReadCurrencyRates(buffer, rates, base) && (rates.empty() || base >= rates.size()))
        __builtin_trap();
    return 0;
}
