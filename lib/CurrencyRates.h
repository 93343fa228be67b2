#pragma once
// The rates file data/currency.dat, in CMemBuffer encoding:
//   count (u32), base (u32, index of the base currency), then count records of
//   code (string), name (string), date (file time as two u32 halves, low first),
//   flag (i32, resource id of the flag in flags.dll), rate (float: units of this
//   currency per unit of the base currency).
// e.g. count 2, base 0, { "USD", "US Dollar", ..., 1.0 }, { "EUR", "Euro", ..., 0.92 }.

#include <cstdint>
#include <string>
#include <vector>

class CMemBuffer;

struct CurrencyRate {
    std::string code;
    std::string name;
    std::uint64_t date { 0 }; // 100 ns units since 1 January 1601
    std::int32_t flag { 0 };
    float rate { 0 };
};

// Reads the whole file from the buffer's start. False, with `rates` empty, when it holds
// no currency, a record is cut by the end of the buffer, or the base is not one of its
// currencies.
bool ReadCurrencyRates(CMemBuffer& buffer, std::vector<CurrencyRate>& rates, unsigned& base);
