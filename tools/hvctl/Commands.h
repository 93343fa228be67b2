#pragma once
// hvctl's commands: each takes the arguments after its name and returns the exit status.

#include "platform/Clock.h"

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

// The value after `--flag`, or `fallback` when absent; `present` tells whether it was.
std::string Option(const Arguments& args, const std::string& flag, const std::string& fallback = {},
                   bool* present = nullptr);

// "2026-07-01T12:30:00Z" (seconds and the Z optional) as a UTC time; false for anything else.
bool ParseUtc(const std::string& text, SYSTEMTIME& utc);
// With `--utc TIME` among the arguments, the device's clock stands at that instant (places
// then resolve for its year). False, with a message, for a time that does not parse.
bool ApplyUtcOption(const Arguments& args);
