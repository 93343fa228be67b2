// The import's rates step (tools/import/import.py rates), run as a maintainer runs it.

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// This is the table before the run. Codes, names, flags and row order must come back unchanged,
// and RUB, which is absent from the feed, keeps its old rate and day.
const std::string kRows = "code\tname\trate\tdate\tflag\n"
                          "EUR\tEuro\t1\t2026-03-13\t1023\n"
                          "GBP\tBritish Pound\t0.86503\t2026-03-13\t1025\n"
                          "RUB\tRussian Ruble\t91.5\t2022-02-28\t1070\n"
                          "USD\tUS Dollar\t1.1476\t2026-03-13\t1061\n"
                          "XOF\tWest African CFA Franc\t655.957\t2026-03-13\t1064\n"
                          "AED\tUnited Arab Emirates Dirham\t4.21456\t2026-03-13\t1001\n";

// Two days, as in the 90-day history: each currency at the newest day that lists it.
const std::string kFeed = R"(<?xml version="1.0" encoding="UTF-8"?>
<gesmes:Envelope xmlns:gesmes="http://www.gesmes.org/xml/2002-08-01" xmlns="http://www.ecb.int/vocabulary/2002-08-01/eurofxref">
  <Cube>
    <Cube time="2026-12-11">
      <Cube currency="USD" rate="1.2"/>
      <Cube currency="JPY" rate="170.5"/>
    </Cube>
    <Cube time="2026-12-10">
      <Cube currency="USD" rate="1.1"/>
      <Cube currency="GBP" rate="0.85"/>
    </Cube>
  </Cube>
</gesmes:Envelope>
)";

// Runs the script as a shell command and discards its output, so std::system returns the shell's
// status and 0 means the script succeeded. HV_IMPORT_PY is a string literal that joins its
// neighbours by adjacent-literal concatenation, and folder.Path() is then appended with +.
int RunRates(const TempFolder& folder)
{
    const std::string command = "python3 " HV_IMPORT_PY " rates " + folder.Path() + "feed.xml --out " + folder.Path()
        + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

}

// USD takes 1.2 from the newer day, GBP takes 0.85 from the only day that lists it, and JPY, which
// is not in the table, is not added. XOF keeps 655.957 per euro with the new day, and AED follows
// the dollar: 3.6725 × 1.2 = 4.407.
TEST(ImportRates, EachRateTakesItsOwnDayAndThePegsFollowTheirAnchor)
{
    TempFolder folder;
    folder.WriteFile("currencies.tsv", kRows);
    folder.WriteFile("feed.xml", kFeed);
    ASSERT_EQ(RunRates(folder), 0);
    EXPECT_EQ(folder.ReadFile("currencies.tsv"),
              "code\tname\trate\tdate\tflag\n"
              "EUR\tEuro\t1\t2026-12-11\t1023\n"
              "GBP\tBritish Pound\t0.85\t2026-12-10\t1025\n"
              "RUB\tRussian Ruble\t91.5\t2022-02-28\t1070\n" // no longer quoted: kept with its day
              "USD\tUS Dollar\t1.2\t2026-12-11\t1061\n"
              "XOF\tWest African CFA Franc\t655.957\t2026-12-11\t1064\n" // 655.957 per euro
              "AED\tUnited Arab Emirates Dirham\t4.407\t2026-12-11\t1001\n"); // 3.6725 per dollar
}

// Each bad feed must make the script exit nonzero and leave the table byte for byte as before: a
// rate of zero, nan or a negative value, an unreadable day, and a rate with no day are all
// refused.
TEST(ImportRates, AFeedThatDoesNotReadChangesNothing)
{
    const char* bad[] = {
        "not xml",
        "<Cube><Cube time=\"2026-12-11\"><Cube currency=\"USD\" rate=\"0\"/></Cube></Cube>",
        "<Cube><Cube time=\"2026-12-11\"><Cube currency=\"USD\" rate=\"nan\"/></Cube></Cube>",
        "<Cube><Cube time=\"2026-12-11\"><Cube currency=\"USD\" rate=\"-1.2\"/></Cube></Cube>",
        "<Cube><Cube time=\"yesterday\"><Cube currency=\"USD\" rate=\"1.2\"/></Cube></Cube>",
        "<Cube><Cube currency=\"USD\" rate=\"1.2\"/></Cube>", // no day
    };
    TempFolder folder;
    for (const char* feed : bad) {
        // The table is rewritten each round so that one feed's leftovers cannot hide another
        // feed's failure.
        folder.WriteFile("currencies.tsv", kRows);
        folder.WriteFile("feed.xml", feed);
        EXPECT_NE(RunRates(folder), 0) << feed;
        EXPECT_EQ(folder.ReadFile("currencies.tsv"), kRows) << feed;
    }
}
