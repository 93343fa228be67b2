/*
 * Computes a place's local wall time from the device's UTC clock on the file-time scale. A zone
 * gets its fixed offset; a city gets its standard offset plus an hour while inside its daylight
 * period.
 */
#include "PlaceTime.h"

#include "CPlaceList.h"

namespace {

std::uint64_t AddMinutes(std::uint64_t instant, int minutes)
{
    // Signed arithmetic lets negative offsets move the instant back; for example, -300 minutes
    // subtracts five hours.
    return std::uint64_t(std::int64_t(instant) + std::int64_t(minutes) * std::int64_t(FILETIME_PER_MINUTE));
}

}

std::uint64_t DeviceUtcNow()
{
    SYSTEMTIME utc {};
    GetSystemTime(&utc);
    FILETIME ft {};
    SystemTimeToFileTime(&utc, &ft);
    return FileTimeToUInt64(ft);
}

bool IsDaylightTimeAt(const CCityPlace& place, std::uint64_t utc)
{
    if (!place.hasDaylight)
        return false;
    // daylightStart and daylightEnd are compared with local standard time rather than UTC, so both
    // bounds are taken on that scale.
    const std::uint64_t standard = AddMinutes(utc, place.utcOffset);
    return place.daylightStart <= standard && standard <= place.daylightEnd;
}

bool IsDaylightTime(const CCityPlace& place)
{
    return IsDaylightTimeAt(place, DeviceUtcNow());
}

bool PlaceTimeAt(const CPlace& place, std::uint64_t utc, SYSTEMTIME& local)
{
    std::uint64_t instant = 0;
    bool inDaylight = false;
    if (place.IsZone()) {
        instant = AddMinutes(utc, static_cast<const CZonePlace&>(place).utcOffset);
    } else {
        const auto& city = static_cast<const CCityPlace&>(place);
        inDaylight = IsDaylightTimeAt(city, utc);
        instant = AddMinutes(utc, city.utcOffset + (inDaylight ? 60 : 0));
    }
    const FILETIME ft = UInt64ToFileTime(instant);
    FileTimeToSystemTime(&ft, &local);
    return inDaylight;
}

bool GetPlaceTime(CPlaceList& list, int index, SYSTEMTIME& local)
{
    // The lock is held across both the lookup and the time conversion that reads the place.
    CPlaceListLock lock(list);
    const CPlace* place = list.GetPlace(index);
    if (!place)
        return false;
    return PlaceTimeAt(*place, DeviceUtcNow(), local);
}
