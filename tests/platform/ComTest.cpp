/*
 * Tests the COM layer. It covers GUID text parsing and formatting, creating objects from an
 * in-process server found through HKEY_CLASSES_ROOT, and where device library paths map on disk.
 * The server test goes through the whole life of a registration. Creation fails before the server
 * registers itself and succeeds after. CoFreeUnusedLibraries leaves the server loaded while an
 * object lives, and creation fails again once the server unregisters.
 */
#include "platform/Com.h"
#include "platform/Module.h"
#include "platform/TestGreeter.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST(Com, GuidTextRoundTrip)
{
    CLSID clsid {};
    // Lower-case hex digits are accepted on input.
    ASSERT_EQ(CLSIDFromString(L"{ED216E07-1CDB-493e-B014-697E03B86357}", &clsid), S_OK);
    EXPECT_EQ(clsid.Data1, 0xED216E07u);
    EXPECT_EQ(clsid.Data3, 0x493Eu);
    EXPECT_EQ(clsid.Data4[7], 0x57);
    // GuidText writes upper-case hex, so the text differs from the input only in case.
    EXPECT_EQ(GuidText(clsid), L"{ED216E07-1CDB-493E-B014-697E03B86357}");
    // Refused inputs: empty text, missing braces, a non-hex 'G' digit, and '+' in place of '-'.
    for (const wchar_t* bad : { L"", L"ED216E07-1CDB-493e-B014-697E03B86357", L"{ED216E07-1CDB-493e-B014-697E03B8635G}",
                                L"{ED216E07+1CDB-493e-B014-697E03B86357}" })
        EXPECT_EQ(CLSIDFromString(bad, &clsid), E_INVALIDARG);
}

TEST(Com, ServerFoundThroughTheRegistry)
{
    TempFolder folder;
    ITestGreeter* greeter = nullptr;
    // With no class key registered yet, creation reports the class as not registered.
    EXPECT_EQ(CoCreateInstance(CLSID_TestGreeter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestGreeter,
                               reinterpret_cast<void**>(&greeter)), REGDB_E_CLASSNOTREG);

    // The server registers itself, as the program registers the keypad.
    HMODULE server = LoadLibraryW(Device::FromUtf8(TEST_SERVER_PATH).c_str());
    ASSERT_NE(server, nullptr);
    const auto registerServer = reinterpret_cast<LPFNREGISTER>(GetProcAddressW(server, L"DllRegisterServer"));
    const auto unregisterServer = reinterpret_cast<LPFNREGISTER>(GetProcAddressW(server, L"DllUnregisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_NE(unregisterServer, nullptr);
    // An export that does not exist yields null rather than failing the load.
    EXPECT_EQ(GetProcAddressW(server, L"NoSuchExport"), nullptr);
    ASSERT_EQ(registerServer(), S_OK);

    ASSERT_EQ(CoCreateInstance(CLSID_TestGreeter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestGreeter,
                               reinterpret_cast<void**>(&greeter)), S_OK);
    EXPECT_EQ(greeter->Twice(21), 42);
    void* unknown = nullptr;
    // The greeter object hands out no class factory interface.
    EXPECT_EQ(greeter->QueryInterface(IID_IClassFactory, &unknown), E_NOINTERFACE);
    CoFreeUnusedLibraries(); // an object still lives: the server stays
    EXPECT_EQ(greeter->Twice(2), 4);
    greeter->Release();
    CoFreeUnusedLibraries();

    // Another class, pointed at the same server, is refused by it.
    CLSID other = CLSID_TestGreeter;
    // Flipping one bit of Data1 gives a distinct CLSID. Its InprocServer32 key points at the same
    // server file, which declines a class it does not serve.
    other.Data1 ^= 1;
    Device::RegistrySetString(HKEY_CLASSES_ROOT, (L"CLSID\\" + GuidText(other) + L"\\InprocServer32").c_str(), nullptr,
                              Device::FromUtf8(TEST_SERVER_PATH));
    EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_ITestGreeter, reinterpret_cast<void**>(&greeter)),
              CLASS_E_CLASSNOTAVAILABLE);

    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_TestGreeter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestGreeter,
                               reinterpret_cast<void**>(&greeter)), REGDB_E_CLASSNOTREG);
    // After unregistering, with the only object released, unused libraries are freed before the
    // test drops its own reference.
    CoFreeUnusedLibraries();
    EXPECT_TRUE(FreeLibrary(server));
}

TEST(Com, PhoneSystemPathsNameTheDeviceSystemFolder)
{
    TempFolder folder;
    // A device path with either slash style maps under device/ inside the program folder, with a
    // lib prefix and .so replacing .dll.
    EXPECT_EQ(Device::LibraryPath(L"Windows/Digitpane.dll"), folder.Path() + "device/Windows/libDigitpane.so");
    EXPECT_EQ(Device::LibraryPath(L"\\Windows\\Digitpane.dll"), folder.Path() + "device/Windows/libDigitpane.so");
    // An absolute host path is left unchanged.
    EXPECT_EQ(Device::LibraryPath(L"/opt/x/libY.so"), "/opt/x/libY.so");
    // A device library that does not exist loads as null.
    EXPECT_EQ(LoadLibraryW(L"Windows/Missing.dll"), nullptr);
}
