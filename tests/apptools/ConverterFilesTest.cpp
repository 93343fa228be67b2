/*
 * Tests the readers and writers of the converters' user files. metricUser.dat holds a category
 * index, a unit index and an amount text; currencyUser.dat holds a count of currency codes, the
 * codes themselves, a selected row and an amount. Byte images are built with CMemBuffer and read
 * through a buffer attached to them, so damaged and cut files can be fed in directly. Out-of-range
 * values are expected to be narrowed to defaults while the read still succeeds, whereas truncated
 * data makes the read fail.
 */
#include "ConverterFiles.h"

#include "CMemBuffer.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A metric file: two indexes, then an amount unless null.
std::string MetricFile(int category, int unit, const char* amount)
{
    CMemBuffer buffer;
    buffer.write_int(category);
    buffer.write_int(unit);
    if (amount)
        buffer.write_string(amount);
    // Only the bytes written so far, up to currPosition, become the string.
    return std::string(reinterpret_cast<const char*>(buffer.dataPtr()), buffer.currPosition());
}

bool Read(const std::string& bytes, MetricUser& user)
{
    CMemBuffer buffer;
    buffer.attach(bytes.data(), bytes.size());
    // The reader parses the given bytes through a buffer attached to them.
    return ReadMetricUser(buffer, user);
}

bool Read(const std::string& bytes, CurrencyUser& user)
{
    CMemBuffer buffer;
    buffer.attach(bytes.data(), bytes.size());
    return ReadCurrencyUser(buffer, user);
}

}

TEST(ConverterFiles, MetricIndexesOutsideTheirRangesFallBackToTheDefaults)
{
    struct Row {
        std::string bytes;
        bool read;
        int category, unit;
        const char* amount;
    };
    // Each row gives the read's expected result and the fields the user ends with. The defaults
    // are category 0, unit 0 and "1.00", as the failing rows show.
    const Row rows[] = {
        { MetricFile(2, 4, "3.5"), true, 2, 4, "3.5" },
        { MetricFile(8, 6, "-12"), true, 8, 6, "-12" },
        { MetricFile(9, 1, "3.5"), true, 0, 0, "3.5" },  // no tenth category
        { MetricFile(-1, 1, "3.5"), true, 0, 0, "3.5" },
        { MetricFile(0, 3, "3.5"), true, 0, 0, "3.5" },  // angles have three units
        { MetricFile(5, -1, "3.5"), true, 5, 0, "3.5" },
        { MetricFile(2, 4, "12abc"), true, 2, 4, "1.00" }, // not an amount
        { MetricFile(2, 4, "12345678901234567890"), true, 2, 4, "1.00" },
        { MetricFile(2, 4, nullptr), true, 2, 4, "1.00" },
        { MetricFile(2, 4, nullptr).substr(0, 6), false, 0, 0, "1.00" },
        { std::string(), false, 0, 0, "1.00" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.bytes));
        MetricUser user;
        // Rows whose read fails still check the fields, which must then hold the defaults.
        EXPECT_EQ(Read(row.bytes, user), row.read);
        EXPECT_EQ(user.category, row.category);
        EXPECT_EQ(user.unit, row.unit);
        EXPECT_EQ(user.amount, row.amount);
    }
}

TEST(ConverterFiles, CurrencyChoicesGoBackAsTheyWereSaved)
{
    TempFolder folder;
    const CurrencyUser saved { { "EUR", "USD", "EUR" }, 2, "12.50" };
    ASSERT_TRUE(WriteCurrencyUser(CurrencyUserPath(), saved));
    CurrencyUser read;
    // The file written through CurrencyUserPath is read from the temporary folder's data
    // directory. The duplicate "EUR" comes back too, so the codes are kept exactly as saved.
    ASSERT_TRUE(Read(folder.ReadFile("data/currencyUser.dat"), read));
    EXPECT_EQ(read.codes, saved.codes);
    EXPECT_EQ(read.selected, 2);
    EXPECT_EQ(read.amount, "12.50");

    ASSERT_TRUE(WriteMetricUser(MetricUserPath(), MetricUser { 7, 3, "0.5" }));
    MetricUser metric;
    ASSERT_TRUE(Read(folder.ReadFile("data/metricUser.dat"), metric));
    EXPECT_EQ(metric.category, 7);
    EXPECT_EQ(metric.unit, 3);
    EXPECT_EQ(metric.amount, "0.5");
}

TEST(ConverterFiles, DamagedCurrencyChoicesAreRefusedOrNarrowed)
{
    CMemBuffer buffer;
    buffer.write_uint(2);
    buffer.write_string("EUR");
    buffer.write_string("GBP");
    buffer.write_int(5); // past the rows
    buffer.write_string("7");
    const std::string whole(reinterpret_cast<const char*>(buffer.dataPtr()), buffer.currPosition());
    CurrencyUser user;
    ASSERT_TRUE(Read(whole, user));
    EXPECT_EQ(user.codes.size(), 2u);
    // The selection 5 lies past the two codes, so it becomes −1, and the amount is the default
    // "1.00" even though "7" was stored.
    EXPECT_EQ(user.selected, -1);
    EXPECT_EQ(user.amount, "1.00");
    // Cut inside the codes: nothing of it is taken.
    EXPECT_FALSE(Read(whole.substr(0, 9), user));
    // A failed read leaves no partial list of codes behind.
    EXPECT_TRUE(user.codes.empty());
    // A count far beyond the bytes.
    EXPECT_FALSE(Read(std::string("\xFF\xFF\xFF\x7F\x03" "EUR", 8), user));
    // A count larger than the remaining bytes fails before any code is taken.
    EXPECT_TRUE(user.codes.empty());
}
