#include "DeviceFlags.h"

#include "platform/DeviceProfile.h"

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
