/*
 * Caches the edition and screen density from the current profile in function statics on first
 * call; the keyboard flag rereads the registry each time.
 */
#include "DeviceFlags.h"

#include "platform/DeviceProfile.h"
#include "platform/Registry.h"

bool IsPocketPC()
{
    static const bool pocketPC = CurrentProfile().platformType == L"PocketPC";
    return pocketPC;
}

bool IsHiRes()
{
    static const bool hiRes = IsHiResWidth(CurrentProfile().width);
    return hiRes;
}

bool HasKeyboard()
{
    // The && short-circuits, so the phone edition never reads the registry.
    return IsPocketPC() && Device::RegistryDword(HKEY_CURRENT_USER, L"Software\\Microsoft\\Shell", L"HasKeyboard", 0) != 0;
}
