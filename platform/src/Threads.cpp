/*
 * Emulates Win32 threads, events, waits and critical sections with the standard library. One
 * process-wide mutex and condition variable guard every event flag and thread state. Setters
 * change state under that lock and wake all waiters, and each waiter rechecks all of its handles
 * after every wake. CreateThread returns only after the new thread has taken its small sequential
 * id. A blocked wait also answers messages sent to it from other threads, so a sender is not
 * stalled by a waiting receiver.
 */
#include "platform/Threads.h"

#include "Handles.h"
#include "Sync.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Device;

namespace Device {

// A function-local static is built on first use, so code in any file can take the lock without
// depending on static initialization order.
std::mutex& SyncLock()
{
    static std::mutex lock;
    return lock;
}

// One variable serves every object: waiters cannot tell which object changed, so they recheck all
// their handles after each wake.
std::condition_variable& SyncSignal()
{
    static std::condition_variable signal;
    return signal;
}

}

namespace {

// Whether the object is signalled; null for a handle that cannot be waited on.
// Called with the sync lock held.
const bool* Signalled(HANDLE handle, bool& value)
{
    // A thread counts as signalled once its own lambda has set finished under the lock.
    if (auto* event = HandleAs<EventObject>(handle)) {
        value = event->signaled;
        return &value;
    }
    if (auto* thread = HandleAs<ThreadObject>(handle)) {
        value = thread->state->finished;
        return &value;
    }
    // Any other handle makes the whole wait return WAIT_FAILED.
    return nullptr;
}

// An auto-reset event loses its signal to the wait it ends.
void Consume(HANDLE handle)
{
    // Manual-reset events stay signalled for every later waiter until ResetEvent.
    if (auto* event = HandleAs<EventObject>(handle); event && !event->manualReset)
        event->signaled = false;
}

}

HANDLE CreateThread(void*, std::size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD, DWORD* threadId)
{
    if (!start)
        return nullptr;
    // Shared between the handle and the running thread, so the state stays alive for whichever of
    // them lasts longer.
    auto state = std::make_shared<ThreadState>();
    // Lives on this stack; the reference captured below stays valid because the creator blocks
    // until the id is stored, and the thread does not touch it afterwards.
    std::atomic<DWORD> id { 0 };
    std::thread thread([state, start, parameter, &id] {
        id = GetCurrentThreadId();
        id.notify_one();
        const DWORD code = start(parameter);
        // exitCode and finished change together under the lock, so a waiter or GetExitCodeThread
        // never sees one without the other.
        std::lock_guard lock(SyncLock());
        state->exitCode = code;
        state->finished = true;
        WakeAll();
    });
    // Ids start at 1, so 0 means the new thread has not stored its id yet.
    id.wait(0);
    if (threadId)
        *threadId = id;
    // Waits on the handle stand in for join: the thread runs to its end on its own.
    thread.detach();
    return new ThreadObject(state);
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode)
{
    auto* thread = HandleAs<ThreadObject>(handle);
    if (!thread || !exitCode)
        return FALSE;
    std::lock_guard lock(SyncLock());
    *exitCode = thread->state->finished ? thread->state->exitCode : STILL_ACTIVE;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    // The first call on each thread takes the next number: the first thread to ask gets 1, the
    // next gets 2.
    static std::atomic<DWORD> next { 1 };
    thread_local const DWORD id = next++;
    return id;
}

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, const WCHAR* name)
{
    // Named events are refused with a null handle.
    if (name)
        return nullptr;
    return new EventObject(manualReset != FALSE, initialState != FALSE);
}

BOOL SetEvent(HANDLE handle)
{
    auto* event = HandleAs<EventObject>(handle);
    if (!event)
        return FALSE;
    std::lock_guard lock(SyncLock());
    event->signaled = true;
    WakeAll();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle)
{
    auto* event = HandleAs<EventObject>(handle);
    if (!event)
        return FALSE;
    std::lock_guard lock(SyncLock());
    event->signaled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || !objects)
        return WAIT_FAILED;
    // Fixed once, so a wake that finds nothing signalled does not push the time-out further out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(SyncLock());
    for (bool timedOut = false;; ) {
        bool all = true;
        for (DWORD i = 0; i < count; ++i) {
            bool value = false;
            if (!Signalled(objects[i], value))
                return WAIT_FAILED;
            // Wait-any returns the lowest signalled index: if objects 0 and 2 are both signalled,
            // it returns WAIT_OBJECT_0 and consumes only object 0.
            if (value && !waitAll) {
                Consume(objects[i]);
                return WAIT_OBJECT_0 + i;
            }
            all = all && value;
        }
        // Wait-all consumes only when every object is signalled in the same pass, so no auto-reset
        // event is taken while the others are still unsignalled.
        if (waitAll && all) {
            for (DWORD i = 0; i < count; ++i)
                Consume(objects[i]);
            return WAIT_OBJECT_0;
        }
        if (timedOut)
            return WAIT_TIMEOUT;
        // Window procedures run without the sync lock, so it is dropped while sent messages are
        // answered, and every handle is checked again afterwards.
        if (HasIncomingSent()) {
            lock.unlock();
            HandleIncomingSent();
            lock.lock();
            continue;
        }
        if (milliseconds == INFINITE)
            SyncSignal().wait(lock);
        else // one more look after the time-out: the signal may have come with it
            timedOut = SyncSignal().wait_until(lock, deadline) == std::cv_status::timeout;
    }
}

void Sleep(DWORD milliseconds)
{
    // Zero gives up the rest of the time slice instead of sleeping.
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    // Recursive, so a thread that already holds the section can enter it again.
    section->mutex = new std::recursive_mutex;
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    delete section->mutex;
    section->mutex = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    section->mutex->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    section->mutex->unlock();
}
