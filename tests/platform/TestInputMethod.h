#pragma once
// A tiny input method the panel tests load through the registry (libTestInputMethod.so):
// the left half of its window types "x", the right half is Backspace.

#include "platform/Com.h"

// {9C1E5D1A-7B2F-4C3D-8E4F-5A6B7C8D9E0F}
inline constexpr CLSID CLSID_TestInputMethod = { 0x9C1E5D1A, 0x7B2F, 0x4C3D, { 0x8E, 0x4F, 0x5A, 0x6B, 0x7C, 0x8D, 0x9E, 0x0F } };

// Exported: the host's calls so far, as "Select GetInfo ...", and clearing them.
using TestInputMethodLogFn = const char* (*)();
using TestInputMethodClearFn = void (*)();
