// hvctl calc: the entry after each key, then the final display alone.

#include "tools/RunHvctl.h"

#include <gtest/gtest.h>

#include <string>

// Each line is a key, a tab and the display after it; the last line is the final display alone.
// For example, "2 . 5 + . 5 =" enters 2.5, then 0.5, and shows 3. After "=" gives Error, the next
// digit starts a new entry.
TEST(HvctlCalc, PrintsTheEntryAfterEachKey)
{
    const struct {
        const char* args;
        int status;
        const char* output;
    } rows[] = {
        { "calc \"2 . 5 + . 5 =\"", 0, "2\t2\n.\t2.\n5\t2.5\n+\t2.5\n.\t0.\n5\t0.5\n=\t3\n3\n" },
        { "calc \"9 √ ± ¹/× M+ AC MR ←\"", 0, "9\t9\n√\t3\n±\t-3\n¹/×\t-0.333333\nM+\t-0.333333\nAC\t0\nMR\t-0.333333\n←\t-0.33333\n-0.33333\n" },
        { "calc \"6 * 7 / 2 - 1 = sqrt +/- 1/x\"", 0, "6\t6\n*\t6\n7\t7\n/\t42\n2\t2\n-\t21\n1\t1\n=\t20\nsqrt\t4.472136\n+/-\t-4.472136\n1/x\t-0.223607\n-0.223607\n" },
        { "calc \"- 6 =\"", 0, "-\t0\n6\t6\n=\t-6\n-6\n" }, // keys, not an option
        { "calc \"5 ÷ 0 = 7\"", 0, "5\t5\n÷\t5\n0\t0\n=\tError\n7\t7\n7\n" },
        { "calc \"\"", 0, "0\n" },
        { "calc \"1 + x\"", 2, "hvctl calc: unknown key x\n" }, // checked before any key acts
        { "calc 1 2", 2, "hvctl calc: unexpected argument 2\n" },
    };
    for (const auto& row : rows) {
        const HvctlResult result = Hvctl(row.args);
        EXPECT_EQ(result.status, row.status) << row.args;
        // This is a prefix match, so only the start of the output is compared for each row.
        EXPECT_EQ(result.output.rfind(row.output, 0), 0u) << row.args << "\n" << result.output;
    }
}
