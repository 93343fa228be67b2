/*
 * Runs per-thread message queues for windows, all kept in one shared table guarded by SyncLock.
 * Each queue holds messages sent from other threads, posted messages and a quit flag. WM_PAINT and
 * WM_TIMER are not stored but built on demand from windows' invalid areas and timers' due times.
 * PeekMessageW serves work in a fixed order: incoming sent messages, then posted messages, quit,
 * paint and timers. GetMessageW alternates PeekMessageW with WaitForWork, which sleeps on
 * SyncSignal until WakeAll or a timer deadline. A queue is removed when its thread ends, through a
 * thread_local owner set by CurrentQueue.
 */
#include "platform/Windows.h"

#include "Sync.h"
#include "WindowTable.h"

#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/Threads.h"

#include <algorithm>
#include <chrono>

using namespace Device;

namespace {

// Ends the thread's queue with the thread: senders still waiting on it get 0.
struct QueueOwner {
    // Stays 0 on threads that never call CurrentQueue; the destructor then does nothing, so the
    // queue table needs no cleanup for them.
    DWORD threadId { 0 };
    ~QueueOwner()
    {
        if (!threadId)
            return;
        std::lock_guard lock(SyncLock());
        auto& queues = Windows().queues;
        const auto it = queues.find(threadId);
        if (it == queues.end())
            return;
        // Marking the queue dead makes later SendMessageW and PostMessageW calls to this thread
        // fail at once, and setting done releases senders already waiting.
        it->second->alive = false;
        for (auto& sent : it->second->sent)
            sent->done = true;
        queues.erase(it);
        WakeAll();
    }
};

thread_local QueueOwner t_queueOwner;
// How many handlers of messages sent by other threads the thread is inside.
thread_local int t_handlingSent = 0;

// first == last == 0 is the "no filter" case, accepting every message.
bool InRange(UINT message, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// The first window of the thread, in painting order (bottom to top, parents before their
// children), that has something to paint. Windows that cannot be seen drop their update area.
WindowObject* NextToPaint(HWND window, DWORD threadId, const std::vector<HWND>& level, bool parentVisible)
{
    for (HWND h : level) {
        WindowObject* w = FindWindowObject(h);
        if (!w || w->destroying)
            continue;
        const bool visible = parentVisible && (w->style & WS_VISIBLE);
        if (!visible)
            w->invalid = RECT {};
        if (visible && !IsRectEmpty(&w->invalid) && w->threadId == threadId && (!window || window == h))
            return w;
        if (WindowObject* inner = NextToPaint(window, threadId, w->children, visible))
            return inner;
    }
    return nullptr;
}

// The earliest-due timer wins. The signed differences survive tick-count wraparound: with now = 5
// and due = 0xFFFFFFF0, now - due is 21, so the timer is due.
Timer* NextDueTimer(HWND window, DWORD threadId, DWORD now)
{
    Timer* due = nullptr;
    for (Timer& timer : Windows().timers) {
        const WindowObject* w = FindWindowObject(timer.window);
        if (!w || w->threadId != threadId || (window && timer.window != window))
            continue;
        if (std::int32_t(now - timer.due) < 0)
            continue;
        if (!due || std::int32_t(timer.due - due->due) < 0)
            due = &timer;
    }
    return due;
}

// Milliseconds until the thread's next timer is due; INFINITE when none is set.
DWORD UntilNextTimer(DWORD threadId, DWORD now)
{
    DWORD wait = INFINITE;
    for (const Timer& timer : Windows().timers) {
        const WindowObject* w = FindWindowObject(timer.window);
        if (!w || w->threadId != threadId)
            continue;
        const std::int32_t left = std::int32_t(timer.due - now);
        // An overdue timer gives 0, so the wait ends at once.
        wait = std::min<DWORD>(wait, left <= 0 ? 0 : DWORD(left));
    }
    return wait;
}

// Sleeps until something may have arrived for the calling thread.
void WaitForWork(HWND window, UINT first, UINT last)
{
    // The readiness test repeats PeekMessageW's sources under the same lock, so work that arrives
    // after the check still wakes the thread through WakeAll. A spurious wake only makes
    // GetMessageW peek again.
    std::unique_lock lock(SyncLock());
    ThreadQueue& queue = CurrentQueue();
    const DWORD me = GetCurrentThreadId();
    const bool ready = !queue.sent.empty() || !queue.posted.empty() || queue.quit
        || (InRange(WM_PAINT, first, last) && NextToPaint(window, me, Windows().topLevel, true))
        || (InRange(WM_TIMER, first, last) && NextDueTimer(window, me, GetTickCount()));
    if (ready)
        return;
    DWORD wait = INFINITE;
    if (!DeviceClock::IsFixed()) {
        // Wake for the next timer, and at the next minute for the clock value.
        SYSTEMTIME utc {};
        GetSystemTime(&utc);
        // For example, 12.5 s into the minute gives 47,500 ms. With a fixed clock, the wait stays
        // INFINITE and only a signal wakes the thread.
        const DWORD toMinute = DWORD(60'000 - (utc.wSecond * 1000 + utc.wMilliseconds));
        wait = std::min(UntilNextTimer(me, GetTickCount()), toMinute);
    }
    // When BackendWait reports true, the function returns without waiting on SyncSignal.
    if (BackendWait(lock, wait))
        return;
    if (wait == INFINITE)
        SyncSignal().wait(lock);
    else
        SyncSignal().wait_for(lock, std::chrono::milliseconds(wait));
}

}

namespace Device {

// Callers hold SyncLock. Missing queues are created on demand, so posting to a thread that never
// touched its queue still works.
ThreadQueue& QueueOf(DWORD threadId)
{
    auto& queues = Windows().queues;
    auto& queue = queues[threadId];
    if (!queue) {
        queue = std::make_shared<ThreadQueue>();
        queue->threadId = threadId;
    }
    return *queue;
}

ThreadQueue& CurrentQueue()
{
    t_queueOwner.threadId = GetCurrentThreadId();
    return QueueOf(t_queueOwner.threadId);
}

bool HasIncomingSent()
{
    const auto& queues = Windows().queues;
    const auto it = queues.find(GetCurrentThreadId());
    return it != queues.end() && !it->second->sent.empty();
}

// Handles one message at a time: it takes the message under the lock, runs the window procedure
// with the lock released, then records the result and wakes the sender. Callers must not hold
// SyncLock, as SendMessageW's unlock before calling shows. Returns whether anything was handled.
bool HandleIncomingSent()
{
    bool handled = false;
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard lock(SyncLock());
            if (!HasIncomingSent())
                return handled;
            ThreadQueue& queue = CurrentQueue();
            sent = queue.sent.front();
            queue.sent.pop_front();
        }
        ++t_handlingSent;
        const LRESULT result = CallWindow(sent->window, sent->message, sent->wParam, sent->lParam);
        --t_handlingSent;
        std::lock_guard lock(SyncLock());
        sent->result = result;
        sent->done = true;
        WakeAll();
        handled = true;
    }
}

// The procedure is copied under the lock and called outside it, so it can send, post or destroy
// windows itself. An unknown window returns 0.
LRESULT CallWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = nullptr;
    {
        std::lock_guard lock(SyncLock());
        const WindowObject* w = FindWindowObject(window);
        if (!w)
            return 0;
        proc = w->windowClass.proc;
    }
    return proc(window, message, wParam, lParam);
}

}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::unique_lock lock(SyncLock());
    const WindowObject* w = FindWindowObject(window);
    if (!w)
        return 0;
    // Same-thread sends call the procedure directly, with no queueing.
    if (w->threadId == GetCurrentThreadId()) {
        lock.unlock();
        return CallWindow(window, message, wParam, lParam);
    }
    const auto owner = Windows().queues.find(w->threadId);
    // A thread with no queue, or one that has ended, cannot answer, so the send returns 0 instead
    // of blocking forever.
    if (owner == Windows().queues.end() || !owner->second->alive)
        return 0;
    auto sent = std::make_shared<SentMessage>(SentMessage { window, message, wParam, lParam });
    owner->second->sent.push_back(sent);
    WakeAll();
    // While waiting, answer what others send to this thread, so two threads sending to
    // each other cannot lock up.
    while (!sent->done) {
        if (HasIncomingSent()) {
            lock.unlock();
            HandleIncomingSent();
            lock.lock();
            continue;
        }
        SyncSignal().wait(lock);
    }
    return sent->result;
}

BOOL InSendMessage()
{
    return t_handlingSent > 0 ? TRUE : FALSE;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(SyncLock());
    DWORD threadId = GetCurrentThreadId();
    if (window) {
        const WindowObject* w = FindWindowObject(window);
        if (!w)
            return FALSE;
        threadId = w->threadId;
    }
    ThreadQueue& queue = threadId == GetCurrentThreadId() ? CurrentQueue() : QueueOf(threadId);
    if (!queue.alive)
        return FALSE;
    queue.posted.push_back(MSG { window, message, wParam, lParam, GetTickCount(), POINT {} });
    WakeAll();
    return TRUE;
}

// Only PM_REMOVE in `remove` is tested. Posted messages are matched in arrival order against the
// window and range filter.
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove)
{
    if (!msg)
        return FALSE;
    if (MinuteChanged())
        UpdateClockValue(); // posts the "Time" notifications
    HandleIncomingSent();
    std::lock_guard lock(SyncLock());
    ThreadQueue& queue = CurrentQueue();
    const bool removing = remove & PM_REMOVE;

    const auto posted = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const MSG& m) {
        return (!window || m.hwnd == window) && InRange(m.message, first, last);
    });
    if (posted != queue.posted.end()) {
        *msg = *posted;
        if (removing)
            queue.posted.erase(posted);
        return TRUE;
    }
    // The quit flag is reported only after matching posted messages, and only to an unfiltered
    // (null window) peek.
    if (queue.quit && !window && InRange(WM_QUIT, first, last)) {
        *msg = MSG { nullptr, WM_QUIT, WPARAM(queue.quitCode), 0, GetTickCount(), POINT {} };
        if (removing)
            queue.quit = false;
        return TRUE;
    }
    const DWORD me = GetCurrentThreadId();
    if (InRange(WM_PAINT, first, last)) {
        if (WindowObject* w = NextToPaint(window, me, Windows().topLevel, true)) {
            *msg = MSG { w->handle, WM_PAINT, 0, 0, GetTickCount(), POINT {} };
            return TRUE; // stays until the window is validated
        }
    }
    if (InRange(WM_TIMER, first, last)) {
        const DWORD now = GetTickCount();
        if (Timer* timer = NextDueTimer(window, me, now)) {
            *msg = MSG { timer->window, WM_TIMER, timer->id, 0, now, POINT {} };
            // The next due time counts from now, not from the old due time, so missed intervals
            // collapse into this single message. Without PM_REMOVE, the same timer is reported
            // again on the next peek.
            if (removing)
                timer->due = now + timer->interval; // one WM_TIMER however late, as on the phone
            return TRUE;
        }
    }
    return FALSE;
}

// Returns FALSE only for WM_QUIT; any other message returns TRUE, and the loop never returns
// empty-handed.
BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last)
{
    for (;;) {
        if (PeekMessageW(msg, window, first, last, PM_REMOVE))
            return msg->message != WM_QUIT;
        WaitForWork(window, first, last);
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN)
        return FALSE;
    const WPARAM key = msg->wParam;
    // Only these four keys produce a WM_CHAR, carrying the key code as the character; for any
    // other message or key, nothing is queued and the result is FALSE.
    if (key != VK_BACK && key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE)
        return FALSE;
    std::lock_guard lock(SyncLock());
    // The character comes next, before anything posted after the key.
    CurrentQueue().posted.push_front(MSG { msg->hwnd, WM_CHAR, key, msg->lParam, msg->time, msg->pt });
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    // Messages posted to the thread (null hwnd) are not dispatched. BackendPresent runs after
    // every dispatched message.
    if (!msg || !msg->hwnd)
        return 0;
    const LRESULT result = CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    BackendPresent();
    return result;
}

// Sets a flag instead of queueing a message, so repeated calls keep only the last exit code.
void PostQuitMessage(int exitCode)
{
    std::lock_guard lock(SyncLock());
    ThreadQueue& queue = CurrentQueue();
    queue.quit = true;
    queue.quitCode = exitCode;
    WakeAll();
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void* callback)
{
    // Callback timers are refused with 0; only WM_TIMER delivery is supported. An unknown window
    // also gives 0.
    if (callback)
        return 0;
    std::lock_guard lock(SyncLock());
    if (!FindWindowObject(window))
        return 0;
    // As on the phone, no timer runs faster than every 10 ms (a 0 ms one would never let a
    // message loop go idle).
    milliseconds = std::max<UINT>(milliseconds, 10);
    auto& timers = Windows().timers;
    // Setting an existing id on the same window replaces it, restarting its interval.
    std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    timers.push_back(Timer { window, id, milliseconds, GetTickCount() + milliseconds });
    WakeAll();
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    std::lock_guard lock(SyncLock());
    // TRUE only if a timer with that window and id existed and was removed.
    return std::erase_if(Windows().timers, [&](const Timer& t) { return t.window == window && t.id == id; }) ? TRUE : FALSE;
}
