#pragma once
// The exchange rates of data/currency.dat: every currency in file order, addressed by its
// index, each rate in units per one unit of the base currency.
//
//     base USD, EUR 0.5, GBP 0.25:  Convert(EUR, GBP, 10) → 5,  Convert(EUR, USD, 10) → 20
//
// A rate of 0, below 0 or not finite cannot convert: such a currency is neither converted
// to nor from (Convert gives NaN, shown as "—"). The base converts whatever its own rate.

#include "CurrencyRates.h"

#include <cstdint>
#include <string>
#include <vector>

using CurrencyRecord = CurrencyRate;

class CCurrencyDB {
public:
    // Reads data/currency.dat, replacing the records; false (and no records) when it is
    // missing or damaged.
    bool Load();
    // The same from `path`.
    bool LoadFile(const std::wstring& path);

    // The first record whose code is `code` exactly, or -1.
    int Find(const std::string& code) const;
    // `amount` of currency `from` in currency `to`, in 32-bit float arithmetic.
    float Convert(int from, int to, float amount) const;
    // Whether record `index` has a rate that converts.
    bool Usable(int index) const;

    const std::vector<CurrencyRecord>& Records() const { return m_records; }
    int Count() const { return int(m_records.size()); }
    unsigned Base() const { return m_base; }
    void Free();

private:
    std::vector<CurrencyRecord> m_records;
    unsigned m_base { 0 };
};

// A converted amount as the page shows it: "%.2f" ("20.00"); "—" for what is not a finite
// number; a text longer than 19 characters in the short exponent form ("1.23457e+25").
std::wstring CurrencyAmountText(float amount);
// The rate's date (a file time) in the user locale's short month form, "Mar 13 2026".
std::wstring CurrencyDateText(std::uint64_t fileTime);
// "USD  US Dollar", as the currency picker lists it.
std::wstring CurrencyPickerText(const CurrencyRecord& record);
