#pragma once
// The device's window table and per-thread message queues. Everything here is guarded by
// the sync lock (Sync.h); window procedures run without it.

#include "platform/Windows.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Device {

struct WindowClass {
    WNDPROC proc { nullptr };
    HBRUSH background { nullptr };
};

struct WindowObject {
    HWND handle { nullptr };
    std::wstring className;
    WindowClass windowClass;
    std::wstring text;
    DWORD style { 0 };
    DWORD threadId { 0 };
    HWND parent { nullptr };
    std::vector<HWND> children; // bottom of the z-order first
    RECT rect {};               // in the parent's client coordinates (screen for top level)
    int id { 0 };
    LONG_PTR userData { 0 };
    bool destroying { false };
    // Update area as one rectangle, client coordinates; empty when valid.
    RECT invalid {};
    bool erase { false };
    // Modal page state.
    bool modalEnded { false };
    INT_PTR modalResult { -1 };
};

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT interval;
    DWORD due; // tick count
};

// A message sent from another thread, answered by the owner.
struct SentMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result { 0 };
    bool done { false };
};

struct ThreadQueue {
    DWORD threadId { 0 };
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit { false };
    int quitCode { 0 };
    bool alive { true };
};

struct WindowTable {
    std::map<HWND, std::unique_ptr<WindowObject>> windows;
    std::map<std::wstring, WindowClass> classes; // upper-cased names
    std::vector<HWND> topLevel;                  // bottom of the z-order first
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::vector<Timer> timers;
    std::uintptr_t nextHandle { 0x10000 };
    HWND focus { nullptr };
    HWND capture { nullptr };
    HWND foreground { nullptr };
};

// With the sync lock held.
WindowTable& Windows();
WindowObject* FindWindowObject(HWND window);
ThreadQueue& QueueOf(DWORD threadId);
ThreadQueue& CurrentQueue();
// The window's client area in screen coordinates, cut by every ancestor's.
RECT VisibleScreenRect(const WindowObject& window);
POINT ClientOriginOnScreen(const WindowObject& window);
// Adds a screen rectangle to the update area of `window` and of everything drawn above it
// there (its children, and later siblings and their children).
void InvalidateScreenRect(WindowObject& window, const RECT& screen, bool erase);

// Without the sync lock: calls the window procedure of a live window.
LRESULT CallWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}
