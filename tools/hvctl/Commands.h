#pragma once
// hvctl's commands: each takes the arguments after its name and returns the exit status.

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

// The value after `--flag`, or `fallback` when absent; `present` tells whether it was.
std::string Option(const Arguments& args, const std::string& flag, const std::string& fallback = {},
                   bool* present = nullptr);
