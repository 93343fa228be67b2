#include "CUnitCategory.h"

#include <gtest/gtest.h>

#include <limits>

TEST(UnitCategory, SpotValuesAsThePageShowsThem)
{
    struct Row {
        int category, from, to;
        double value;
        const wchar_t* shown;
    };
    const Row rows[] = {
        { 2, 4, 3, 1, L"0.00" },    // metres → kilometres
        { 2, 4, 0, 1, L"100" },     // → centimetres: whole, no decimals
        { 2, 4, 1, 1, L"3.28" },    // → feet
        { 2, 4, 2, 1, L"39.37" },   // → inches
        { 2, 4, 8, 1, L"1.09" },    // → yards
        { 2, 4, 6, 1, L"1000" },    // → millimetres
        { 5, 0, 1, 100, L"212" },   // °C → °F
        { 5, 0, 2, 100, L"373.15" },
        { 5, 1, 0, 32, L"0" },      // °F → °C
        { 5, 1, 2, 32, L"273.15" },
        { 5, 2, 1, 0, L"-459.67" }, // K → °F
        { 8, 6, 3, 1, L"2000" },    // short tons → pounds
        { 8, 6, 1, 1, L"907.18" },  // → kilograms
        { 8, 6, 4, 1, L"0.89" },    // → long tons
        { 0, 2, 0, 1, L"57.30" },   // radians → degrees
        { 2, 6, 4, 1e25, L"1e+22" }, // too long for the row: the short form
        { 2, 4, 4, 3e9, L"3000000000.00" }, // beyond 32-bit integers: two decimals
    };
    CUnitCategory category;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.category << ": " << row.from << " -> " << row.to);
        category.Select(row.category);
        EXPECT_EQ(UnitAmountText(category.Convert(row.value, row.from, row.to)), row.shown);
    }
    EXPECT_EQ(UnitAmountText(std::numeric_limits<double>::infinity()), L"\u2014");
}

TEST(UnitCategory, EveryCategoryHasItsUnitsAndConvertsAUnitToItself)
{
    CUnitCategory category;
    for (int c = 0; c < kCategoryCount; ++c) {
        category.Select(c);
        EXPECT_EQ(category.UnitCount(), kUnitCounts[std::size_t(c)]);
        for (int u = 0; u < category.UnitCount(); ++u) {
            EXPECT_NE(category.NameId(u), 0u);
            EXPECT_DOUBLE_EQ(category.Convert(2.5, u, u), 2.5) << c << "/" << u;
        }
    }
    category.Select(12);
    EXPECT_EQ(category.Index(), 0);
}
