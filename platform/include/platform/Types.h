#pragma once
// The device's basic types: the fixed-width names the program's code is written with.
// WCHAR is wchar_t (32-bit here); wide literals are L"...".

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = int;
using WCHAR = wchar_t;
using HANDLE = void*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// File and mapping handles use this for "no handle".
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t(0));

// Longest path the program builds, in characters, terminator included.
constexpr DWORD MAX_PATH = 260;
