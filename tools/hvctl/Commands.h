#pragma once
// hvctl's commands: each takes the arguments after its name and returns the exit status.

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

// The usage line of a command of the table, e.g. "update [--mode data|currency|all] ...".
const char* CommandUsage(const char* command);

// Every command's first step: its arguments hold at most `words` plain words and only the
// options it takes, each followed by its value. -1 when so; otherwise the exit status to
// return: 0 after "--help" (the usage on stdout, nothing done), 2 after a refusal (the
// fault and the usage on stderr).
int CheckArguments(const Arguments& args, const char* command, std::initializer_list<const char*> options,
                   std::size_t words = 0);

// The value after `--flag`, or `fallback` when absent; `present` tells whether it was.
std::string Option(const Arguments& args, const std::string& flag, const std::string& fallback = {},
                   bool* present = nullptr);

// 8-bit database text (Windows-1252) as UTF-8 for the terminal, and back; a character
// the code page lacks becomes "?".
// FIXME: use the device's code page conversion once it exists.
std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const std::string& text);
