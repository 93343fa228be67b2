#pragma once
// Runs the built hvctl as a program, in the calling test's environment, for at most a minute.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct HvctlResult {
    int status;         // exit status; -1 when it did not end normally
    std::string output; // standard output and error together
};

inline HvctlResult Hvctl(const std::string& args)
{
    const std::string command = "timeout 60 " + std::string(HVCTL_PATH) + " " + args + " 2>&1";
    HvctlResult result { -1, {} };
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 512> chunk {};
    while (std::fgets(chunk.data(), int(chunk.size()), pipe))
        result.output += chunk.data();
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
