#pragma once
// Threads, events, critical sections and waits.
//
// A wait made on a thread that owns windows keeps handling the messages other threads
// send to those windows, so a worker blocked in SendMessageW can always finish while the
// window thread waits for it. No call ends a thread from outside: threads are asked to
// stop and then waited for.

#include "platform/Types.h"

#include <mutex>

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD STILL_ACTIVE = 259;

// Starts `start(parameter)` on a new thread. The handle is waitable (signalled when the
// thread has ended) and is closed with CloseHandle, which does not stop the thread.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
DWORD GetCurrentThreadId();

// `name` must be null: named events are not shared here.
HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, const WCHAR* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// WAIT_OBJECT_0 + i when object i is signalled (an auto-reset event is then reset),
// WAIT_TIMEOUT, or WAIT_FAILED for a bad handle. Times are in the device's real
// milliseconds, not the headless clock.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

// Yields (0) or sleeps; sent messages are not handled meanwhile.
void Sleep(DWORD milliseconds);

// A recursive lock, entered as often as it is left.
struct CRITICAL_SECTION {
    std::recursive_mutex* mutex;
};
void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
