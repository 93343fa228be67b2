#pragma once
// The program's process-wide handles, set during start-up and read by every screen.

#include "platform/Resources.h"
#include "platform/Windows.h"

#include <vector>
#include <string>

// The image library "graphics.dll" (null until loaded, or when missing: pictures then stay
// undrawn).
HMODULE ImageLibrary();
void SetImageLibrary(HMODULE library);

// Where strings, menus and dialogs come from: the language library, or null for the
// program's own resources.
HMODULE ResourceInstance();
void SetResourceInstance(HMODULE library);
// String `id` of the resource instance ("" when missing).
std::wstring LoadText(UINT id);
// `format` with each "%s" (or "%i") replaced by the next of `args` ("%%" is "%"); a "%s" past the
// last argument stays empty. FormatText(L"version %s", { L"0.01" }) → L"version 0.01".
std::wstring FormatText(const std::wstring& format, const std::vector<std::wstring>& args);

// The flag library "flags.dll" (null until the deferred start loads it).
HMODULE FlagLibrary();
void SetFlagLibrary(HMODULE library);

// The main frame's window, so that pages can post to it.
HWND MainFrame();
void SetMainFrame(HWND frame);
