// Every hvctl command checks its arguments before it acts: --help prints the usage and
// does nothing, an unknown option or a stray word is refused with status 2.

#include "support/TempFolder.h"
#include "tools/RunHvctl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Every command is run with --help below, so a new command belongs in this list.
const char* const kCommands[] = { "db", "time", "render", "screenshot", "check-time", "update", "weather", "calc", "planner", "units", "currency", "config" };

TEST(HvctlArguments, HelpPrintsTheUsageAndDoesNothing)
{
    TempFolder folder;
    for (const char* command : kCommands) {
        const HvctlResult result = Hvctl(std::string(command) + " --help");
        EXPECT_EQ(result.status, 0) << command;
        const std::string usage = std::string("usage: hvctl ") + command + " ";
        // rfind with position 0 only matches at the start, so this checks that the output begins
        // with the command's usage.
        EXPECT_EQ(result.output.rfind(usage, 0), 0u) << result.output;
        // The only newline is the last character, so the output is exactly one line.
        EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output; // one line, no run
    }
    // Not even the update's temporary files or the registry appear.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() + "data"));
    // No registry file shows that --help did not reach any configuration code.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "device/registry.txt"));

    // A bare --help lists the commands, each indented by two spaces.
    const HvctlResult all = Hvctl("--help");
    EXPECT_EQ(all.status, 0);
    EXPECT_NE(all.output.find("  hvctl update "), std::string::npos) << all.output;
}

TEST(HvctlArguments, UnknownOptionsAndStrayWordsAreRefused)
{
    TempFolder folder;
    const struct {
        const char* args;
        const char* fault;
    } rows[] = {
        { "update --bogus 1", "unknown option --bogus" },
        { "update --mode", "no value after --mode" },
        { "weather --lat 1 --lon 2 --verbose 1", "unknown option --verbose" },
        { "db extra", "unexpected argument extra" },
        { "time Sydney Berlin", "unexpected argument Berlin" },
        { "render clock --out x.png --colour red", "unknown option --colour" },
        { "screenshot --out x.png -v 1", "unknown option -v" },
        { "check-time --years 2030", "unknown option --years" },
    };
    // Each refusal exits with status 2, names its fault and prints the usage, and none of them
    // writes to the data folder.
    for (const auto& row : rows) {
        const HvctlResult result = Hvctl(row.args);
        EXPECT_EQ(result.status, 2) << row.args;
        EXPECT_NE(result.output.find(row.fault), std::string::npos) << row.args << "\n" << result.output;
        EXPECT_NE(result.output.find("usage: hvctl "), std::string::npos) << result.output;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() + "data"));
}

}
