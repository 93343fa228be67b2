#pragma once
// What the converter page tests share: the page harness with the keypad input method
// registered (as the program's start registers it), the device keyboard current before a
// page opens, and the small rates file of CurrencyFixture.h.

#include "CurrencyFixture.h"

#include "CMemBuffer.h"

#include "support/PageHarness.h"

#include "ProgramGlobals.h"

#include "platform/Com.h"
#include "platform/Display.h"
#include "platform/InputPanel.h"
#include "platform/Module.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

struct ConverterPage : PageHarness {
    void SetUp() override
    {
        PageHarness::SetUp();
        folder.WriteFile("data/currency.dat", FixtureRatesFile());
        m_keypad = LoadLibraryW(L"Windows/Digitpane.dll");
        ASSERT_NE(m_keypad, nullptr);
        ASSERT_EQ(Call(L"DllRegisterServer"), S_OK);
        OpenShell();
        // The flags, as the program's start loads them.
        m_flags = LoadLibraryExW((folder.WidePath() + L"flags.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        SetFlagLibrary(m_flags);
        CLSID keyboard = CLSID_DeviceKeyboard;
        SipSetCurrentIM(&keyboard);
    }
    void TearDown() override
    {
        CLSID keyboard = CLSID_DeviceKeyboard;
        SipSetCurrentIM(&keyboard);
        Call(L"DllUnregisterServer");
        FreeLibrary(m_keypad);
        SetFlagLibrary(nullptr);
        FreeLibrary(m_flags);
        PageHarness::TearDown();
        CoFreeUnusedLibraries();
    }

    static bool KeypadCurrent()
    {
        // {ED216E07-1CDB-493e-B014-697E03B86357}
        const CLSID keypad = { 0xED216E07, 0x1CDB, 0x493E, { 0xB0, 0x14, 0x69, 0x7E, 0x03, 0xB8, 0x63, 0x57 } };
        CLSID current {};
        return SipGetCurrentIM(&current) && current == keypad;
    }
    static bool KeyboardCurrent()
    {
        CLSID current {};
        return SipGetCurrentIM(&current) && current == CLSID_DeviceKeyboard;
    }
    static std::wstring KeypadMark()
    {
        return Device::RegistryString(HKEY_CLASSES_ROOT, L"CLSID\\{ED216E07-1CDB-493E-B014-697E03B86357}\\IsSIPInputMethod",
                                      nullptr, L"");
    }
    // A user file as its reader reads it back: Saved<MetricUser>("metricUser.dat", ReadMetricUser).
    template <class User>
    User Saved(const std::string& name, bool (*read)(CMemBuffer&, User&))
    {
        const std::string bytes = folder.ReadFile("data/" + name);
        CMemBuffer buffer;
        buffer.attach(bytes.data(), bytes.size());
        User user;
        read(buffer, user);
        return user;
    }
    static void Command(HWND page, WORD command)
    {
        SendMessageW(page, WM_COMMAND, command, 0);
        Device::RunUntilIdle();
    }

private:
    HRESULT Call(const wchar_t* entry)
    {
        const auto call = reinterpret_cast<LPFNREGISTER>(GetProcAddressW(m_keypad, entry));
        return call ? call() : E_FAIL;
    }
    HMODULE m_keypad { nullptr };
    HMODULE m_flags { nullptr };
};
