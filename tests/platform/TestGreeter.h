#pragma once
// A tiny in-process server the COM tests load through the registry (libTestGreeter.so).

#include "platform/Com.h"

// {6B1F7E2A-3C44-4D55-9E66-A7B8C9D0E1F2}
inline constexpr CLSID CLSID_TestGreeter = { 0x6B1F7E2A, 0x3C44, 0x4D55, { 0x9E, 0x66, 0xA7, 0xB8, 0xC9, 0xD0, 0xE1, 0xF2 } };
// {1A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9}
inline constexpr IID IID_ITestGreeter = { 0x1A2B3C4D, 0x5E6F, 0x4071, { 0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9 } };

struct ITestGreeter : IUnknown {
    virtual int Twice(int value) = 0;

protected:
    ~ITestGreeter() = default;
};
