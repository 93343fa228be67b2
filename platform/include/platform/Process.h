#pragma once
// Processes: the thread's last error, named mutexes shared by every process of the device
// (the single-instance check), reaching another process's windows, and starting the
// desktop's browser.
//
// Windows of other processes: FindWindowW finds a top-level window of another process of
// the same device folder when none of the calling process matches, and SetForegroundWindow
// brings it forward there. A process answers such questions once it has created a named
// mutex (through a socket in the device folder's "run/").

#include "platform/Errors.h"
#include "platform/Windows.h"

constexpr LONG ERROR_ALREADY_EXISTS = 183;

// The calls below set the calling thread's last error (Errors.h).

// A named mutex (`name` may be null for an unnamed one). When the name is already held by a
// handle of this or another process, the handle is still returned and the last error is
// ERROR_ALREADY_EXISTS; otherwise it is 0. The name is released when its first handle is
// closed or its process ends. Null (last error set) when it cannot be made.
HANDLE CreateMutexW(void* security, BOOL initialOwner, const WCHAR* name);

struct PROCESS_INFORMATION {
    HANDLE hProcess; // null: the device keeps no handle to a started program
    HANDLE hThread;  // null
    DWORD dwProcessId;
    DWORD dwThreadId;
};

// Starts a program without waiting for it. Only the phone's browser is known: an
// application named "iexplore.exe" (in any folder) opens `commandLine`, a web address, with
// the desktop's opener: the program named by HORAVISTA_BROWSER, else "xdg-open", which gets
// the address as its one argument (never through a shell). Other applications fail with
// ERROR_FILE_NOT_FOUND. The other arguments must be null or 0.
BOOL CreateProcessW(const WCHAR* application, WCHAR* commandLine, void* processAttributes, void* threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, void* environment, const WCHAR* currentDirectory,
                    void* startupInfo, PROCESS_INFORMATION* info);
