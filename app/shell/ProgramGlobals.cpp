#include "ProgramGlobals.h"

#include <atomic>

namespace {

std::atomic<HMODULE> g_imageLibrary { nullptr };
std::atomic<HWND> g_mainFrame { nullptr };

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
