// The currency converter's user file data/currencyUser.dat.

#include "ConverterFiles.h"

#include "CMemBuffer.h"

#include <cstdint>

// ReadCurrencyUser's result is ignored, so whatever the bytes, the selection must be -1 or index a
// read code and the amount must pass IsAmountText, or the process traps.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemBuffer buffer;
    buffer.attach(reinterpret_cast<const char*>(data), static_cast<unsigned long>(size));
    CurrencyUser user;
    ReadCurrencyUser(buffer, user);
    if (user.selected >= int(user.codes.size()) || user.selected < -1 || !IsAmountText(user.amount))
        __builtin_trap();
    return 0;
}
