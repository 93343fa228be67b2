/*
 * Checks the currency database against a fixture rates file, which SetUp writes into a temporary
 * folder and loads before each test. The tests cover conversions through the base currency and the
 * text they show, codes whose rates cannot convert, and files too short or damaged to load.
 */
#include "CCurrencyDB.h"

#include "CurrencyFixture.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh folder and database. SetUp asserts the load, so a fixture that fails to
// load stops the test before any lookup runs on an empty table.
struct CurrencyDB : ::testing::Test {
    TempFolder folder;
    CCurrencyDB db;
    void SetUp() override
    {
        folder.WriteFile("data/currency.dat", FixtureRatesFile());
        ASSERT_TRUE(db.Load());
    }
};

}

TEST_F(CurrencyDB, ConvertsThroughTheBase)
{
    const int usd = db.Find("USD"), eur = db.Find("EUR"), gbp = db.Find("GBP");
    struct Row {
        int from, to;
        float amount;
        const wchar_t* shown;
    };
    // The expected figures put 10 EUR at 20 USD and 3 USD at 0.75 GBP, so EUR to GBP goes 10 → 20
    // → 5.
    const Row rows[] = {
        { eur, usd, 10, L"20.00" }, // to the base
        { eur, gbp, 10, L"5.00" },  // between two others
        { eur, eur, 10, L"10.00" },
        { usd, gbp, 3, L"0.75" },   // from the base
        { usd, usd, 7, L"7.00" },
        { gbp, eur, 1e30f, L"2e+30" }, // too long for the row: the short form, not a cut number
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to);
        EXPECT_EQ(CurrencyAmountText(db.Convert(row.from, row.to, row.amount)), row.shown);
    }
}

TEST_F(CurrencyDB, RatesThatCannotConvertShowADash)
{
    for (const char* code : { "ZRO", "NEG", "NAN" }) {
        SCOPED_TRACE(code);
        const int bad = db.Find(code);
        EXPECT_FALSE(db.Usable(bad));
        EXPECT_EQ(CurrencyAmountText(db.Convert(db.Find("EUR"), bad, 10)), L"\u2014");
        EXPECT_EQ(CurrencyAmountText(db.Convert(bad, db.Find("USD"), 10)), L"\u2014");
    }
    EXPECT_EQ(db.Find("usd"), -1); // codes match exactly
}

TEST_F(CurrencyDB, MissingOrDamagedRatesLoadNothing)
{
    std::string cut = FixtureRatesFile();
    cut.resize(cut.size() - 3);
    // An empty file, the fixture with its last three bytes cut, and the fixture built with
    // argument 9 must each fail to load and leave zero entries.
    for (const std::string& bytes : { std::string(), cut, FixtureRatesFile(9) }) {
        folder.WriteFile("data/currency.dat", bytes);
        EXPECT_FALSE(db.Load());
        EXPECT_EQ(db.Count(), 0);
    }
}
