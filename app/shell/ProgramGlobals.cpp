/*
 * Keeps the process-wide module and window handles in atomics behind plain getters and setters, so
 * a handle stored on one thread is read whole on another. The string helpers work from the current
 * resource instance.
 */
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
    // With a buffer size of 0, LoadStringW stores a pointer to the read-only resource text itself,
    // which need not end in a terminator, so the text is copied by the returned length.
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

std::wstring FormatText(const std::wstring& format, const std::vector<std::wstring>& args)
{
    // The strings' own fields are "%s", "%i" (a number given as text) and "%%": the language
    // packs are checked for it.
    std::wstring text;
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size() && (format[i + 1] == L's' || format[i + 1] == L'i' || format[i + 1] == L'%')) {
            // A '%' before any other character, or at the end, is copied as it stands: "%i%% of
            // %s" with { L"40" } gives "40% of ".
            if (format[++i] == L'%')
                text += L'%';
            else if (next != args.end())
                text += *next++;
            continue;
        }
        text += format[i];
    }
    return text;
}
