/*
 * Tests process-level platform calls with real child processes: named mutexes, start-up as a
 * single instance, and launching the browser. Start spawns a helper with one argument, the status
 * file it writes to. Finish polls waitpid every 20 ms until the child exits or a deadline passes,
 * and kills the child if the deadline passes first. WaitForText polls a file in the temporary
 * folder the same way, so tests wait on what a child has written rather than on fixed sleeps.
 */
#include "platform/Module.h"
#include "platform/Process.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

// It is declared here for posix_spawn, which hands the current environment to each child.
extern char** environ;

namespace {

pid_t Start(const std::string& program, const std::string& argument)
{
    pid_t pid = 0;
    // argv must be a null-terminated array of char pointers; the casts only satisfy that declared
    // type.
    char* argv[] = { const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr };
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    return pid;
}

// The exit code, or -1 when the process has not ended within `seconds` (it is then killed).
int Finish(pid_t pid, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // After SIGKILL, the blocking wait reaps the child so it does not remain as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal also reports -1, so a crash can't match any expected exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitForText(const TempFolder& folder, const std::string& file, const std::string& text, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The file is re-read on each round, so text the child appends later is seen.
    while (folder.ReadFile(file).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}

TEST(Process, NamedMutexExistsWhileItsFirstHandleLives)
{
    TempFolder folder;
    // Creating a name that does not yet exist leaves the last error at 0.
    HANDLE first = CreateMutexW(nullptr, FALSE, L"Horavista");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    // Opening the same name again returns a second handle and sets ERROR_ALREADY_EXISTS.
    HANDLE second = CreateMutexW(nullptr, FALSE, L"Horavista");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // A name containing '/' is a separate mutex of its own.
    HANDLE other = CreateMutexW(nullptr, FALSE, L"Horavista/other name");
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_TRUE(CloseHandle(second));
    // Once both handles are closed the name is gone, so the next create starts fresh with error 0.
    EXPECT_TRUE(CloseHandle(first));
    HANDLE again = CreateMutexW(nullptr, FALSE, L"Horavista");
    EXPECT_EQ(GetLastError(), 0u);
    // Unnamed mutexes never collide with each other.
    HANDLE unnamed = CreateMutexW(nullptr, FALSE, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    for (HANDLE h : { other, again, unnamed })
        CloseHandle(h);
}

TEST(Process, SecondInstanceBringsTheFirstForwardAndLeaves)
{
    TempFolder folder; // the two processes share its device folder through the environment
    const std::string firstStatus = folder.Path() + "first.txt";
    const pid_t first = Start(SINGLE_INSTANCE_PATH, firstStatus);
    // The second start must come after "ready"; otherwise both processes could find no first
    // instance.
    ASSERT_TRUE(WaitForText(folder, "first.txt", "ready", 20)) << folder.ReadFile("first.txt");

    const pid_t second = Start(SINGLE_INSTANCE_PATH, folder.Path() + "second.txt");
    // As the file contents show, the second instance writes "forwarded" and exits with 1, while
    // the first records "activated" and then exits with 0.
    EXPECT_EQ(Finish(second, 20), 1);
    EXPECT_EQ(folder.ReadFile("second.txt"), "forwarded\n");
    EXPECT_EQ(Finish(first, 20), 0);
    EXPECT_EQ(folder.ReadFile("first.txt"), "ready\nactivated\n");

    // With the first one gone, the next start is a first instance again.
    const pid_t third = Start(SINGLE_INSTANCE_PATH, folder.Path() + "third.txt");
    EXPECT_TRUE(WaitForText(folder, "third.txt", "ready", 20));
    // SIGTERM ends the third instance, and Finish then reaps it.
    kill(third, SIGTERM);
    Finish(third, 20);
}

TEST(Process, BrowserGetsTheAddressAsOneArgument)
{
    TempFolder folder;
    // A recorder instead of the desktop's browser: it writes its arguments, one per line.
    const std::string recorder = folder.Path() + "browser";
    // The script writes the argument count and then each argument, one per line, to its own path
    // plus ".out". A single argument therefore gives exactly two lines.
    folder.WriteFile("browser", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.out\"\n");
    chmod(recorder.c_str(), 0755);
    // HORAVISTA_BROWSER points the browser launch at the recorder.
    setenv("HORAVISTA_BROWSER", recorder.c_str(), 1);

    // The address carries ';', '&', '$( )' and both kinds of quote, and must arrive as one
    // untouched argument. The pwned files would exist only if part of it had run as a shell
    // command.
    std::wstring address = L"http://www.example.com/horavista?a=1&b=2;touch pwned $(touch pwned2) 'x\"";
    PROCESS_INFORMATION info {};
    ASSERT_TRUE(CreateProcessW(L"iexplore.exe", address.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_NE(info.dwProcessId, 0u);
    // The test waits first for any output, then for the end of the last argument, since the file
    // may be read while the recorder is still writing.
    ASSERT_TRUE(WaitForText(folder, "browser.out", "\n", 10));
    ASSERT_TRUE(WaitForText(folder, "browser.out", "x\"\n", 10));
    EXPECT_EQ(folder.ReadFile("browser.out"), "1\n" + Device::ToUtf8(address) + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));

    // Only the browser is known; a missing opener fails.
    EXPECT_FALSE(CreateProcessW(L"\\Windows\\calc.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    // Only the browser's name is accepted; any other program fails with ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    setenv("HORAVISTA_BROWSER", (folder.Path() + "missing").c_str(), 1);
    // A recorder path that does not exist makes the browser launch itself fail.
    EXPECT_FALSE(CreateProcessW(L"\\Windows\\iexplore.exe", address.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                nullptr, &info));
    // The variable is unset so it does not carry into other tests.
    unsetenv("HORAVISTA_BROWSER");
}
