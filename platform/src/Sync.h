#pragma once
// The device's one synchronisation point: every waitable state (events, threads, message
// queues) changes under one lock and wakes every waiter, who checks again what it waits
// for. The device has a handful of threads; one lock keeps the waits simple and correct.

#include <condition_variable>
#include <mutex>

namespace Device {

std::mutex& SyncLock();
std::condition_variable& SyncSignal();
// Wakes every waiter: the ones on SyncSignal and a display back-end waiting for input.
void WakeAll();

// The display back-end's part in the message loop (Display.cpp): waiting for input on the
// window thread (false when no back-end serves the calling thread), and showing what
// changed after a message was handled.
bool BackendWait(std::unique_lock<std::mutex>& lock, unsigned milliseconds);
void BackendPresent();

// Handles the messages other threads have sent to the calling thread's windows. Called by
// waits without the sync lock held; true when it handled any. Defined with the messages.
bool HandleIncomingSent();
// Whether messages sent to the calling thread are waiting. Called with the sync lock held.
bool HasIncomingSent();

}
