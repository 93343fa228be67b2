// Two real processes of the program: the second brings the first forward and exits with 1.

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

pid_t Start()
{
    char* argv[] = { const_cast<char*>(HORAVISTA_PATH), nullptr };
    pid_t pid = 0;
    return posix_spawn(&pid, HORAVISTA_PATH, nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// The exit status within `seconds`, or -1.
int WaitFor(pid_t pid, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

}

TEST(SingleInstance, TheSecondStartBringsTheFirstForward)
{
    TempFolder folder; // a device of its own; the program folder is the build's
    unsetenv("HORAVISTA_PROGRAM_DIR");
    setenv("HORAVISTA_VIDEO", "headless", 1);
    const pid_t first = Start();
    ASSERT_GT(first, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const pid_t second = Start();
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitFor(second, 20), 1);
    EXPECT_EQ(WaitFor(first, 0), -1); // the first runs on
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
}
