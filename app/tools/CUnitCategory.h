#pragma once
// The unit converter's categories: nine kinds of measure (angle, area, length and distance,
// pressure, speed, temperature, torque, volume, weight), each with its units' names and
// abbreviations (string ids) and a square table of factors, row = unit converted from,
// column = unit converted to. Temperature has no table: it is converted by formula.
//
//     CUnitCategory length;
//     length.Select(2);
//     length.Convert(1.0, 4, 1);   // metres → feet: 3.28084

#include "platform/Types.h"

#include <array>
#include <string>

constexpr int kCategoryCount = 9;
// Units per category, in category order.
constexpr std::array<int, kCategoryCount> kUnitCounts { 3, 5, 9, 5, 4, 3, 3, 7, 7 };
constexpr int kTemperatureCategory = 5;

class CUnitCategory {
public:
    CUnitCategory() { Select(0); }

    // `index` 0..8; anything else selects category 0.
    void Select(int index);
    int Index() const { return m_index; }
    int UnitCount() const { return kUnitCounts[std::size_t(m_index)]; }
    // String ids of unit `unit`'s name ("metres") and abbreviation ("(m)"), and of the
    // category's name.
    UINT NameId(int unit) const;
    UINT AbbreviationId(int unit) const;
    static UINT CategoryNameId(int index);

    // `value` in unit `from` as unit `to` (both below UnitCount()).
    double Convert(double value, int from, int to) const;

private:
    int m_index { 0 };
    const double* m_factors { nullptr }; // n × n, row-major; null for temperature
    const UINT* m_names { nullptr };
    const UINT* m_abbreviations { nullptr };
};

// A converted amount as the page shows it: a whole number without decimals ("1000"), any
// other with two ("3.28"), "—" for what is not a finite number; a text longer than 19
// characters in the short exponent form ("1.23457e+25") rather than cut.
std::wstring UnitAmountText(double amount);
