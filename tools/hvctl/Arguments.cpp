// The checks every hvctl command makes of its arguments before it does anything.

#include "Commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Returns 0 after printing usage for --help or -h, 2 after printing an error with usage, and -1
// when the arguments pass and the command should go on. Each listed option consumes the next
// argument as its value, flags take none, and at most `words` other arguments are allowed.
int CheckArguments(const Arguments& args, const char* command, std::initializer_list<const char*> options,
                   std::size_t words, std::initializer_list<const char*> flags)
{
    const auto refuse = [&](const char* what, const std::string& arg) {
        std::fprintf(stderr, "hvctl %s: %s %s\nusage: hvctl %s\n", command, what, arg.c_str(), CommandUsage(command));
        return 2;
    };
    std::size_t plain = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: hvctl %s\n", CommandUsage(command));
            return 0;
        }
        if (std::any_of(flags.begin(), flags.end(), [&](const char* flag) { return arg == flag; }))
            continue;
        // A lone "-" counts as a plain argument.
        if (arg.starts_with("-") && arg.size() > 1) {
            const bool known = std::any_of(options.begin(), options.end(),
                                           [&](const char* option) { return arg == option; });
            if (!known)
                return refuse("unknown option", arg);
            if (i + 1 >= args.size())
                return refuse("no value after", arg);
            ++i; // its value, whatever it looks like ("--lat -33.9")
            continue;
        }
        if (++plain > words)
            return refuse("unexpected argument", arg);
    }
    return -1;
}
