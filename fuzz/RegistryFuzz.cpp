// The device's registry file: read at start (or reload), then written back whole at the
// next change, as the program does with its settings.

#include "platform/Registry.h"

#include "FuzzFolder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzFolder& folder = FuzzFolder::Get();
    folder.Write("device/registry.txt", data, size);
    Device::ReloadRegistry();
    constexpr const wchar_t* kKey = L"Software\\Quillfern\\Horavista";
    Device::RegistryDword(HKEY_CURRENT_USER, kKey, L"View", 0);
    Device::RegistryString(HKEY_LOCAL_MACHINE, kKey, L"UpdateServer", L"");
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, KEY_READ, &key) == ERROR_SUCCESS)
        RegCloseKey(key);
    Device::RegistrySetDword(HKEY_CURRENT_USER, kKey, L"Theme", 2); // saves the whole tree
    Device::ReloadRegistry();
    Device::RegistryDword(HKEY_CURRENT_USER, kKey, L"Theme", 0);
    return 0;
}
