#pragma once
// The identifiers the keypad registers and answers to.

#include "platform/Com.h"

// {ED216E07-1CDB-493e-B014-697E03B86357}: the keypad class, an input method.
inline constexpr CLSID CLSID_Digitpane = { 0xED216E07, 0x1CDB, 0x493E, { 0xB0, 0x14, 0x69, 0x7E, 0x03, 0xB8, 0x63, 0x57 } };
// {A9E1DBC6-39FE-40d6-B5A5-751D1F3AE3B8}: the library's application identifier.
inline constexpr GUID APPID_Digitpane = { 0xA9E1DBC6, 0x39FE, 0x40D6, { 0xB5, 0xA5, 0x75, 0x1D, 0x1F, 0x3A, 0xE3, 0xB8 } };
// {F154BCF0-6A45-4c0c-B2E9-082D1FB46118}: "Digitpane 1.0 Type Library".
inline constexpr GUID LIBID_DigitpaneLib = { 0xF154BCF0, 0x6A45, 0x4C0C, { 0xB2, 0xE9, 0x08, 0x2D, 0x1F, 0xB4, 0x61, 0x18 } };
// {CC2B763E-0116-4F05-9ADF-25C67F006D51}: the dual interface IDigitpaneImpl.
inline constexpr IID IID_IDigitpaneImpl = { 0xCC2B763E, 0x0116, 0x4F05, { 0x9A, 0xDF, 0x25, 0xC6, 0x7F, 0x00, 0x6D, 0x51 } };
// {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IDispatch = { 0x00020400, 0x0000, 0x0000, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };
