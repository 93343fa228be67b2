/*
 * Holds the converter's categories as constant tables and selects one by index. Select copies an
 * entry of kCategories into the object's pointers, which NameId, AbbreviationId and Convert then
 * read within UnitCount(). Convert multiplies by one table entry, or uses a formula when
 * temperature's table is null. UnitAmountText turns the result into the page's text.
 */
#include "CUnitCategory.h"

#include "ConverterFiles.h"
#include "ResourceIds.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Each factor is written with the digits that give back its exact double.

// Degrees, grads, radians.
constexpr double kAngle[] = {
    1.0, 1.1111111111111112, 0.017453292519943295,
    0.9, 1.0, 0.015707963267948967,
    57.29577951308232, 63.66197723675814, 1.0,
};
// String ids in the order of the units named above the table, matching its rows and columns;
// NameId and AbbreviationId index them by unit number.
constexpr UINT kAngleNames[] = { 206, 207, 205 };
constexpr UINT kAngleAbbreviations[] = { 209, 210, 208 };

// Acres, square feet, hectares, square metres, square yards.
constexpr double kArea[] = {
    1.0, 43593.8, 0.40499931150117047, 4050.0, 4843.76,
    2.2939041790346332e-05, 1.0, 9.290312990644655e-06, 0.09290312990644656, 0.1111111111111111,
    2.46914, 107639.0, 1.0, 10000.0, 11959.9,
    0.0002469135802469136, 10.7639, 0.0001, 1.0, 1.19599,
    0.00020645118668142105, 9.0, 8.361273923695015e-05, 0.8361273923695013, 1.0,
};
constexpr UINT kAreaNames[] = { 159, 157, 156, 155, 158 };
constexpr UINT kAreaAbbreviations[] = { 164, 162, 161, 160, 163 };

// Centimetres, feet, inches, kilometres, metres, miles, millimetres, nautical miles, yards.
constexpr double kLength[] = {
    1.0, 0.03280839895013123, 0.39370078740157477, 1e-05, 0.01, 6.2137119224e-06, 10.0, 5.3995680346e-06, 0.010936132983377079,
    30.48, 1.0, 12.0, 0.0003048, 0.3047999902464003, 0.00018939393939, 304.8, 0.00016457883369, 0.3333333333333333,
    2.54, 0.08333333333333333, 1.0, 2.54e-05, 0.025399986284007407, 1.5782828283e-05, 25.4, 1.3714902808e-05, 0.027777777777777776,
    100000.0, 3280.839895, 39370.07874, 1.0, 1000.0, 0.62137119224, 1000000.0, 0.53995680346, 1093.6132983,
    100.0, 3.28084, 39.3701, 0.001, 1.0, 0.00062137119224, 1000.0, 0.00053995680346, 1.09361,
    160934.4, 5280.0, 63360.0, 1.609344, 1609.344, 1.0, 1609344.0, 0.8689762419, 1760.0,
    0.1, 0.0032808398950131233, 0.03937007874015748, 1e-06, 0.001, 6.21371192237334e-07, 1.0, 5.399568034557235e-07, 0.0010936132983377078,
    185200.0, 6076.1154856, 72913.385827, 1.852, 1852.0, 1.150779448, 1852000.0, 1.0, 2025.3718285,
    91.44, 3.0, 36.0, 0.0009144, 0.9144027578387177, 0.00056818181818, 914.4, 0.00049373650108, 1.0,
};
constexpr UINT kLengthNames[] = { 138, 141, 140, 149, 139, 150, 137, 151, 142 };
constexpr UINT kLengthAbbreviations[] = { 144, 147, 146, 152, 145, 153, 143, 154, 148 };

// Bars, kilopascals, millibars, pascals, pounds per square inch.
constexpr double kPressure[] = {
    1.0, 100.0, 1000.0, 100000.0, 14.5,
    0.01, 1.0, 10.0, 1000.0, 0.14513451066448385,
    0.001, 0.1, 1.0, 100.0, 0.014513451066448383,
    1e-05, 0.001, 0.01, 1.0, 0.000145,
    0.06895, 6.89016, 68.9016, 6895.0, 1.0,
};
constexpr UINT kPressureNames[] = { 130, 127, 128, 129, 131 };
constexpr UINT kPressureAbbreviations[] = { 135, 132, 133, 134, 136 };

// Metres per second, miles per hour, kilometres per hour, knots.
constexpr double kSpeed[] = {
    1.0, 2.23694, 3.6, 1.94384,
    0.4470392589877243, 1.0, 1.60934, 0.868975825092546,
    0.2777777777777778, 0.6213727366498067, 1.0, 0.5399568034557235,
    0.5144456333854638, 1.15078, 1.852, 1.0,
};
constexpr UINT kSpeedNames[] = { 191, 193, 192, 194 };
constexpr UINT kSpeedAbbreviations[] = { 195, 197, 196, 198 };

// °C, °F, K: by formula.
constexpr UINT kTemperatureNames[] = { 212, 213, 211 };
constexpr UINT kTemperatureAbbreviations[] = { 215, 216, 214 };

// Foot-pounds, inch-pounds, newton metres.
constexpr double kTorque[] = {
    1.0, 12.0, 1.35491,
    0.08333333333333333, 1.0, 0.11290938118884546,
    0.7380564022702615, 8.85666, 1.0,
};
constexpr UINT kTorqueNames[] = { 201, 200, 199 };
constexpr UINT kTorqueAbbreviations[] = { 204, 203, 202 };

// Cubic centimetres, cubic metres, fluid ounces, litres, pints, UK gallons, US gallons.
constexpr double kVolume[] = {
    1.0, 1e-06, 0.03381405650328842, 0.001, 0.0017605633802816902, 0.00021978021978021978, 0.000264172176857989,
    1000000.0, 1.0, 33842.0, 1000.0, 1760.56, 219.78, 264.172,
    29.5735, 2.9549081023580167e-05, 1.0, 0.029573549417401077, 0.05206597800733089, 0.006499668516905637, 0.0078125,
    1000.0, 0.001, 33.814, 1.0, 1.76056, 0.21978021978021978, 0.26419102067558925,
    568.0, 0.0005680010905620939, 19.2064, 0.5680010905620939, 1.0, 0.124835217512883, 0.1500496664395915,
    4550.0, 0.00455000455000455, 153.854, 4.55, 8.01056, 1.0, 1.20198,
    3785.41, 0.003785412534257983, 128.0, 3.78514, 6.66446, 0.8319605983460623, 1.0,
};
constexpr UINT kVolumeNames[] = { 166, 167, 168, 165, 169, 170, 171 };
constexpr UINT kVolumeAbbreviations[] = { 173, 174, 175, 172, 176, 177, 178 };

// Grams, kilograms, ounces, pounds, long tons, metric tons, short tons.
constexpr double kWeight[] = {
    1.0, 0.001, 0.03527399072294044, 0.0022046244201837776, 9.842065276110607e-07, 1e-06, 1.102311310924388e-06,
    1000.0, 1.0, 35.274, 2.20462, 0.000984251968503937, 0.001, 0.0011023113,
    28.3495, 0.02834949254408346, 1.0, 0.0625, 2.7901785714285713e-05, 2.8349523124662782e-05, 3.12499e-05,
    453.592, 0.45359290943563974, 16.0, 1.0, 0.00044644850216527524, 0.0004535929094356397, 0.0005,
    1016046.9088, 1016.0, 35840.0, 2239.9, 1.0, 1.016, 1.11999999999,
    1000000.0, 1000.0, 35273.96195, 2204.62, 0.984251968503937, 1.0, 1.1023113109,
    907184.74, 907.18474, 32000.0, 2000.0, 0.8928571428571429, 0.90718474, 1.0,
};
constexpr UINT kWeightNames[] = { 179, 180, 182, 183, 184, 181, 217 };
constexpr UINT kWeightAbbreviations[] = { 185, 186, 188, 189, 190, 187, 218 };

// One category's tables. Each pointer is read with the count kUnitCounts gives at the same index,
// so an entry's three arrays must hold that many units, in one order.
struct Category {
    const double* factors;
    const UINT* names;
    const UINT* abbreviations;
};

// This order fixes the numbers Select takes. It must match kUnitCounts and the ids CategoryNameId
// counts up from IDS_CATEGORY_ANGLE. Temperature's null factor pointer is what sends Convert to
// the formula.
constexpr Category kCategories[kCategoryCount] = {
    { kAngle, kAngleNames, kAngleAbbreviations },
    { kArea, kAreaNames, kAreaAbbreviations },
    { kLength, kLengthNames, kLengthAbbreviations },
    { kPressure, kPressureNames, kPressureAbbreviations },
    { kSpeed, kSpeedNames, kSpeedAbbreviations },
    { nullptr, kTemperatureNames, kTemperatureAbbreviations },
    { kTorque, kTorqueNames, kTorqueAbbreviations },
    { kVolume, kVolumeNames, kVolumeAbbreviations },
    { kWeight, kWeightNames, kWeightAbbreviations },
};

// These sizes must be kept equal to the squares of kUnitCounts by hand, because Convert indexes
// from * n + to with n = UnitCount().
static_assert(std::size(kAngle) == 3 * 3 && std::size(kArea) == 5 * 5 && std::size(kLength) == 9 * 9
              && std::size(kPressure) == 5 * 5 && std::size(kSpeed) == 4 * 4 && std::size(kTorque) == 3 * 3
              && std::size(kVolume) == 7 * 7 && std::size(kWeight) == 7 * 7);

// 5/9 to double precision, used by both conversions out of °F.
constexpr double kFiveNinths = 0.5555555555555556;

// °C 0, °F 1, K 2.
double ConvertTemperature(double value, int from, int to)
{
    // Handles the diagonal pairs 0, 4 and 8 of the switch below, so an unchanged unit is never
    // rounded through 273.15 or 1.8.
    if (from == to)
        return value;
    // Convert calls here only with both units below 3, so from * 3 + to names each ordered pair
    // once: °F → K is 1 * 3 + 2 = 5.
    switch (from * 3 + to) {
    case 1: return value * 1.8 + 32;                        // °C → °F
    case 2: return value + 273.15;                          // °C → K
    case 3: return (value - 32) * kFiveNinths;              // °F → °C
    case 5: return (value - 32) * kFiveNinths + 273.15;     // °F → K
    case 6: return value - 273.15;                          // K → °C
    // With the diagonal gone, 7 (K → °F) is the only pair left: 300 K gives (300 − 273.15) * 1.8 +
    // 32 = 80.33 °F.
    default: return (value - 273.15) * 1.8 + 32;            // K → °F
    }
}

}

void CUnitCategory::Select(int index)
{
    // An out-of-range index falls back to category 0 rather than failing, so m_index keeps
    // kUnitCounts and kCategories indexable.
    m_index = index >= 0 && index < kCategoryCount ? index : 0;
    const Category& category = kCategories[m_index];
    m_factors = category.factors;
    m_names = category.names;
    m_abbreviations = category.abbreviations;
}

UINT CUnitCategory::NameId(int unit) const
{
    // A unit outside 0..UnitCount() − 1 gets id 0 instead of a read beyond the category's array.
    return unit >= 0 && unit < UnitCount() ? m_names[unit] : 0;
}

UINT CUnitCategory::AbbreviationId(int unit) const
{
    return unit >= 0 && unit < UnitCount() ? m_abbreviations[unit] : 0;
}

UINT CUnitCategory::CategoryNameId(int index)
{
    // There is no range check: index 2 (length) gives IDS_CATEGORY_ANGLE + 2.
    return IDS_CATEGORY_ANGLE + UINT(index);
}

double CUnitCategory::Convert(double value, int from, int to) const
{
    const int n = UnitCount();
    // An out-of-range unit yields NaN, which UnitAmountText shows as the dash.
    if (from < 0 || from >= n || to < 0 || to >= n)
        return std::numeric_limits<double>::quiet_NaN();
    if (!m_factors)
        return ConvertTemperature(value, from, to);
    // This reads row from, column to of the n × n table. For length (n = 9), metres (4) to feet
    // (1) reads entry 4 * 9 + 1 = 37, which is 3.28084, so 2 metres become 6.56168.
    return m_factors[from * n + to] * value;
}

std::wstring UnitAmountText(double amount)
{
    if (!std::isfinite(amount))
        return L"\u2014";
    // Whole when it equals its truncation to a 32-bit integer (larger values never do).
    const bool whole = amount > -2147483649.0 && amount < 2147483648.0 && amount == std::trunc(amount);
    // Large enough for the fixed form of any finite double: the largest has 309 integer digits,
    // which with a sign and ".00" makes 313 characters.
    char text[400];
    // "%.f" prints 1000.0 as "1000". Anything not whole gets two rounded decimals: 3.28084 becomes
    // "3.28" and -0.5 becomes "-0.50".
    std::snprintf(text, sizeof text, whole ? "%.f" : "%.2f", amount);
    // 1e25 is outside the 32-bit range, so it is not whole. Its "%.2f" form has 26 digits plus
    // ".00", too many for the page, so it is rewritten with at most six significant digits as
    // "1e+25".
    if (std::strlen(text) > kMaxAmountText)
        std::snprintf(text, sizeof text, "%.6g", amount);
    return std::wstring(text, text + std::strlen(text));
}
