// hvctl: the command-line companion of Horavista. It works on the program folder
// (HORAVISTA_PROGRAM_DIR, or the folder hvctl runs from) the way the program does.

#include "Commands.h"

#include "platform/Module.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Each entry pairs a command name with its usage line and the function that runs it. Usage, --help
// and CommandUsage print the usage lines, and Find searches the entries in this order by exact
// name.
const Command kCommands[] = {
    { "db", "db [--country NAME] [--city NAME]   the world database: counts, a country, a city", RunDb },
    { "time", "time NAME [--country NAME] [--utc 2026-07-01T12:30:00Z]   a place's local time and sun", RunTime },
    { "places", "places list | add CITY [--country C] | add-zone ABBR | add-user NAME --offset MIN --lat L --lon L --country C | remove N | select N [--utc T]   the place list", RunPlaces },
    { "planner", "planner --date YYYY-MM-DD PLACE...   the meeting planner's 24 hours for up to 20 places", RunPlanner },
    { "search", "search TEXT [--limit N]   cities whose name has a word starting with TEXT", RunSearch },
    { "render", "render clock|digits|sheet|picture [--time 10:09:30] [--theme 0|1|2] [--hires 1|0] --out F.png   draw to PNG", RunRender },
    { "screenshot", "screenshot --out F.png [--device PROFILE] [--lang LCID] [--view N] [--theme T] [--use24 0|1] [--utc 2026-07-01T12:00:00Z] [--keys \"SoftRight Down Return ...\"]   the program's screen", RunScreenshot },
    { "check-time", "check-time [--from ISO] [--months N] | [--year Y]... [--any-tzdata] [--zones FILE] [--report FILE]   local times against IANA", RunCheckTime },
    { "update", "update [--mode data|currency|all] [--server URL] [--server2 URL] [--program-dir DIR]   run the data update", RunUpdate },
    { "weather", "weather --lat L --lon L [--provider open-meteo|xml] [--server URL]   fetch and print a weather report", RunWeather },
    { "calc", "calc \"KEYS\"   the converters' calculator over keypad labels (7 . + - × ÷ = √ ± ¹/× M+ MR MC C AC ←, or * / sqrt +/- 1/x), the entry after each key", RunCalc },
    { "units", "units CATEGORY UNIT AMOUNT   every unit of a category (0-8) with AMOUNT of unit UNIT converted", RunUnits },
    { "currency", "currency CODE AMOUNT [CODE...]   AMOUNT of currency CODE in the others (all by default), with each rate's date", RunCurrency },
    { "config", "config list | get KEY | set KEY VALUE [--dword]   the device's registry (KEY: a name of the list, or HKLM\\PATH\\NAME)", RunConfig },
};

// Matches the name exactly and case-sensitively; returns nullptr when no command has it.
const Command* Find(const char* name)
{
    for (const Command& command : kCommands) {
        if (std::strcmp(name, command.name) == 0)
            return &command;
    }
    return nullptr;
}

// Prints every usage line to stderr and returns 2, the exit status for a usage error.
int Usage()
{
    std::fprintf(stderr, "usage: hvctl COMMAND [options]\n");
    for (const Command& command : kCommands)
        std::fprintf(stderr, "  hvctl %s\n", command.usage);
    return 2;
}

}

// At least year, month, day, hour and minute must be read; the seconds default to 0, and anything
// after them, such as the "Z", is not read. The fields go into a SYSTEMTIME with day of week 0,
// and SystemTimeToFileTime rejects impossible dates such as month 13, which leaves utc filled but
// returns false.
bool ParseUtc(const std::string& text, SYSTEMTIME& utc)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s) < 5)
        return false;
    utc = SYSTEMTIME { WORD(y), WORD(mo), 0, WORD(d), WORD(h), WORD(mi), WORD(s), 0 };
    FILETIME ft {};
    return SystemTimeToFileTime(&utc, &ft);
}

// Without --utc nothing changes and the result is true; a valid time fixes DeviceClock at that
// instant for the rest of the run.
bool ApplyUtcOption(const Arguments& args)
{
    bool present = false;
    const std::string text = Option(args, "--utc", {}, &present);
    if (!present)
        return true;
    SYSTEMTIME utc {};
    if (!ParseUtc(text, utc)) {
        std::fprintf(stderr, "hvctl: --utc wants a time such as 2026-07-01T12:30:00Z\n");
        return false;
    }
    DeviceClock::SetFixed(utc);
    return true;
}

// An unknown command gives an empty usage text rather than nullptr.
const char* CommandUsage(const char* command)
{
    const Command* found = Find(command);
    return found ? found->usage : "";
}

// Returns the word after the first occurrence of flag. A flag given as the last argument has no
// value and counts as absent, so the result is fallback with present false.
std::string Option(const Arguments& args, const std::string& flag, const std::string& fallback, bool* present)
{
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == flag) {
            if (present)
                *present = true;
            return args[i + 1];
        }
    }
    if (present)
        *present = false;
    return fallback;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    // --help prints the same list as Usage, but to stdout and with status 0.
    if (std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: hvctl COMMAND [options]\n");
        for (const Command& command : kCommands)
            std::printf("  hvctl %s\n", command.usage);
        return 0;
    }
    // The command receives only the arguments after its name; an unknown name prints the usage and
    // returns 2.
    if (const Command* command = Find(argv[1]))
        return command->run(Arguments(argv + 2, argv + argc));
    return Usage();
}
