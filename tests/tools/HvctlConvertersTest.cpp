// hvctl units and hvctl currency: the converters' amounts as the pages show them.

#include "apptools/CurrencyFixture.h"
#include "support/TempFolder.h"
#include "tools/RunHvctl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// English names and dates for the commands run in the test.
struct InEnglish {
    // The overwrite flag 1 replaces any value already set, and the destructor removes it so later
    // tests run without it.
    InEnglish() { setenv("HORAVISTA_LANG", "1033", 1); }
    ~InEnglish() { unsetenv("HORAVISTA_LANG"); }
};

}

// The program's language resource file is copied beside the rates so the commands can print unit
// and currency names.
TEST(HvctlConverters, AmountsAsThePagesShowThem)
{
    TempFolder folder;
    folder.WriteFile("data/currency.dat", FixtureRatesFile());
    std::filesystem::copy_file(HV_PROGRAM_DIR "Horavista.0409.mui", folder.Path() + "Horavista.0409.mui");
    InEnglish english;
    struct Row {
        const char* args;
        int status;
        const char* output;
    };
    // The arguments are CATEGORY, UNIT and AMOUNT, and the command lists every unit of the
    // category with its index. For example, category 8 unit 6 with amount 1 gives 2000 pounds. A
    // currency with a zero rate shows a dash. A missing currency exits with 1 and a malformed
    // argument with 2.
    const Row rows[] = {
        { "units 8 6 1", 0,
          "Weight\n0\tgrams (g)\t907184.74\n1\tkilograms (kg)\t907.18\n2\tounces (oz)\t32000\n3\tpounds (lb)\t2000\n"
          "4\tton (long, UK) long tons\t0.89\n5\tmetric tons (t)\t0.91\n6\tton (short, US) short tons\t1\n" },
        { "units 5 1 -40", 0, nullptr }, // a negative amount is an amount, not an option
        { "currency EUR 10 USD GBP ZRO", 0,
          "USD\t20.00\tMar 13 2026\tUS Dollar\nGBP\t5.00\tMar 13 2026\tBritish Pound\nZRO\t\u2014\tMar 13 2026\tZero Rate\n" },
        { "currency EUR 10 XXX", 1, "hvctl currency: no currency XXX in the rates\n" },
        { "units 9 0 1", 2, "hvctl units: CATEGORY is 0 to 8\n" },
        { "units 0 3 1", 2, "hvctl units: category 0 has units 0 to 2\n" },
        { "units 0 0", 2, nullptr },
        { "currency EUR 1 --rate 2", 2, nullptr },
    };
    for (const Row& row : rows) {
        const HvctlResult result = Hvctl(row.args);
        EXPECT_EQ(result.status, row.status) << row.args << "\n" << result.output;
        // For a null output only the status is checked.
        if (row.output) {
            EXPECT_EQ(result.output, row.output) << row.args;
        }
    }
}
