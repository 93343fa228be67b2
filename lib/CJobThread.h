#pragma once
// The thread of one library job (the data update, the weather fetch): starts it, lets it
// report to a window with sent messages, stops it cooperatively and joins it. No thread is
// ever killed.
//
// The window thread calls Start, Stop, IsRunning and the destructor; the job thread calls
// Notify and Stopping.
//
// Stop sets the flag the job checks, runs the owner's cancel (which makes a blocked
// transfer fail at once) and waits for the thread, handling its sent messages meanwhile.
// Called from inside the handler of one of this job's notifications, where the job waits
// for that very handler, Stop only signals: the job ends once the handler has returned,
// and the next Start or Stop, or the destructor, joins it. The destructor always joins,
// so an owner is never destroyed from inside such a handler.

#include "platform/Threads.h"
#include "platform/Windows.h"

#include <atomic>

class CJobThread {
public:
    // `body` runs on the job thread with `owner`; `cancel` (may be null) runs on the
    // window thread when the job is stopped.
    using Body = DWORD (*)(void* owner);
    using Cancel = void (*)(void* owner);

    CJobThread(Body body, Cancel cancel, void* owner);
    ~CJobThread(); // Stop, then join whatever runs
    CJobThread(const CJobThread&) = delete;
    CJobThread& operator=(const CJobThread&) = delete;

    // Stores the window, clears the stop flag and starts the thread; false when one still
    // runs or the thread cannot be made.
    bool Start(HWND window);
    void Stop();
    bool IsRunning() const;

    // Job thread: whether Stop was called; the flag itself for loops that poll it.
    bool Stopping() const { return m_stop; }
    const std::atomic<bool>& StopFlag() const { return m_stop; }
    // Job thread: sends `message` to the window (0 without one) and waits until handled.
    LRESULT Notify(UINT message, WPARAM wParam = 0);
    HWND Window() const { return m_window; }

private:
    // Waits for the thread (handling sent messages) and closes its handle.
    void Join();

    Body m_body;
    Cancel m_cancel;
    void* m_owner;
    HANDLE m_thread { nullptr };
    HWND m_window { nullptr };
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_notifying { false }; // the job waits in Notify
};
