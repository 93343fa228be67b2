#pragma once
// hvctl's commands: each takes the arguments after its name and returns the exit status.

#include "platform/Clock.h"

#include <initializer_list>
#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Arguments& args);
};

int RunDb(const Arguments& args);
int RunTime(const Arguments& args);
int RunCheckTime(const Arguments& args);
int RunRender(const Arguments& args);
int RunScreenshot(const Arguments& args);
int RunUpdate(const Arguments& args);
int RunWeather(const Arguments& args);
int RunPlaces(const Arguments& args);
int RunSearch(const Arguments& args);
int RunCalc(const Arguments& args);
int RunPlanner(const Arguments& args);
int RunUnits(const Arguments& args);
int RunCurrency(const Arguments& args);

// `args` with each negative number ("-40") made a plain word for CheckArguments.
Arguments AmountsAsWords(const Arguments& args);
// The program's string table in the user's language, as the program loads it.
void UseProgramStrings();
int RunConfig(const Arguments& args);

// The usage line of a command of the table, e.g. "update [--mode data|currency|all] ...".
const char* CommandUsage(const char* command);

// Every command's first step: its arguments hold at most `words` plain words, only the
// options it takes, each followed by its value, and the `flags` it takes (options without a
// value). -1 when so; otherwise the exit status to return: 0 after "--help" (the usage on
// stdout, nothing done), 2 after a refusal (the fault and the usage on stderr).
int CheckArguments(const Arguments& args, const char* command, std::initializer_list<const char*> options,
                   std::size_t words = 0, std::initializer_list<const char*> flags = {});

// The value after `--flag`, or `fallback` when absent; `present` tells whether it was.
std::string Option(const Arguments& args, const std::string& flag, const std::string& fallback = {},
                   bool* present = nullptr);

// "2026-07-01T12:30:00Z" (seconds and the Z optional) as a UTC time; false for anything else.
bool ParseUtc(const std::string& text, SYSTEMTIME& utc);
// With `--utc TIME` among the arguments, the device's clock stands at that instant (places
// then resolve for its year). False, with a message, for a time that does not parse.
bool ApplyUtcOption(const Arguments& args);
