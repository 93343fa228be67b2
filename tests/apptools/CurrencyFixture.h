#pragma once
// A small rates file for the converter tests: base USD, EUR at 0.5 and GBP at 0.25 per
// dollar, and three currencies whose rates cannot convert (0, negative, not a number).
// Flags are those of flags.dll, dated 13 March 2026.

#include "CMemBuffer.h"

#include "platform/Clock.h"

#include <limits>
#include <string>
#include <vector>

struct FixtureRate {
    const char* code;
    const char* name;
    int flag;
    float rate;
};

inline const std::vector<FixtureRate>& FixtureRates()
{
    static const std::vector<FixtureRate> rates {
        { "USD", "US Dollar", 1061, 1.0f },
        { "EUR", "Euro", 1023, 0.5f },
        { "GBP", "British Pound", 1025, 0.25f },
        { "ZRO", "Zero Rate", 0, 0.0f },
        { "NEG", "Negative Rate", 0, -2.0f },
        { "NAN", "Broken Rate", 0, std::numeric_limits<float>::quiet_NaN() },
    };
    return rates;
}

// The file's bytes, as the data compiler writes them; `euro` replaces the euro's rate.
inline std::string FixtureRatesFile(unsigned base = 0, float euro = 0.5f)
{
    SYSTEMTIME day { 2026, 3, 0, 13, 0, 0, 0, 0 };
    FILETIME time {};
    SystemTimeToFileTime(&day, &time);
    CMemBuffer buffer;
    buffer.write_uint(unsigned(FixtureRates().size()));
    buffer.write_uint(base);
    for (const FixtureRate& r : FixtureRates()) {
        buffer.write_string(r.code);
        buffer.write_string(r.name);
        buffer.write_uint(time.dwLowDateTime);
        buffer.write_uint(time.dwHighDateTime);
        buffer.write_int(r.flag);
        buffer.write_float(std::string(r.code) == "EUR" ? euro : r.rate);
    }
    return std::string(reinterpret_cast<const char*>(buffer.dataPtr()), buffer.currPosition());
}
