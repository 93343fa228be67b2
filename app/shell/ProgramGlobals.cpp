#include "ProgramGlobals.h"

#include <atomic>

namespace {

std::atomic<HMODULE> g_imageLibrary { nullptr };
std::atomic<HWND> g_mainFrame { nullptr };
std::atomic<HMODULE> g_resources { nullptr };
std::atomic<HMODULE> g_flags { nullptr };

}

HMODULE ImageLibrary()
{
    return g_imageLibrary;
}

void SetImageLibrary(HMODULE library)
{
    g_imageLibrary = library;
}

HWND MainFrame()
{
    return g_mainFrame;
}

void SetMainFrame(HWND frame)
{
    g_mainFrame = frame;
}

HMODULE ResourceInstance()
{
    return g_resources;
}

void SetResourceInstance(HMODULE library)
{
    g_resources = library;
}

std::wstring LoadText(UINT id)
{
    const WCHAR* text = nullptr;
    const int length = LoadStringW(ResourceInstance(), id, reinterpret_cast<WCHAR*>(&text), 0);
    return length > 0 && text ? std::wstring(text, std::size_t(length)) : std::wstring();
}

HMODULE FlagLibrary()
{
    return g_flags;
}

void SetFlagLibrary(HMODULE library)
{
    g_flags = library;
}
