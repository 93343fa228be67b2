/*
 * Computes sunrise, sunset, day length and night state for a city, plus the sun's declination, its
 * hour angle and a day-night boundary latitude. SunriseSunset yields a UT time of day.
 * LocalSunInstant places that time on the UTC date of the query and shifts it by the city's
 * standard offset and any daylight hour. The display and night functions then read the local hours
 * and minutes of that instant. SunDeclination and SunHourAngle share DayCount, and
 * TerminatorLatitude takes a declination and an angle in degrees.
 */
#include "Sun.h"

#include "CPlaceList.h"
#include "PlaceTime.h"

#include "platform/Clock.h"

#include <cmath>
#include <cwchar>

namespace {

// Built on the single-precision value of pi, 3.1415927410125732, as the results are
// meant to match to the second.
constexpr double DEG = 0.017453293005625408;
// DEG2 is twice DEG and RAD is 1/DEG, all derived from the same single-precision pi.
constexpr double DEG2 = 0.034906586011250816;
constexpr double RAD = 57.29577791868204;

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksPerDay = 86'400 * kTicksPerSecond;

// The almanac's day count, shared by declination and hour angle.
long DayCount(int d, int m, int y)
{
    // For 1 Jan 2000: 31+730000+1-46 = 729986, plus (2000-1)/4 = 499, gives 730485. For 1 Mar
    // 2000: 730048 + 500 - 3 = 730545, which is 60 days later, as the leap February requires.
    long e = 31L * m + 365L * y + d - 46;
    if (m > 2)
        e += long(std::trunc(0.25 * y)) - long(std::trunc(0.4 * m + 2.3));
    else
        e += (y - 1) / 4;
    return e;
}

// The instant of a UT time of day on the UTC date of `utc`, moved to the city's local
// time with its standard offset and, when `inDaylight`, 60 minutes more.
std::uint64_t LocalSunInstant(std::uint64_t utc, const SunTime& sun, int offsetMinutes, bool inDaylight)
{
    // Whole days are cut from utc to get that UTC date's midnight. The resulting sum can land on
    // the day before or after, which the callers handle with a modulo or by reading only clock
    // fields.
    const std::uint64_t midnight = utc - utc % kTicksPerDay;
    const std::int64_t seconds = std::int64_t(sun.hours) * 3600 + sun.minutes * 60 + sun.seconds
        + std::int64_t(offsetMinutes + (inDaylight ? 60 : 0)) * 60;
    return std::uint64_t(std::int64_t(midnight) + seconds * std::int64_t(kTicksPerSecond));
}

SYSTEMTIME ToSystemTime(std::uint64_t instant)
{
    SYSTEMTIME t {};
    const FILETIME ft = UInt64ToFileTime(instant);
    FileTimeToSystemTime(&ft, &t);
    return t;
}

std::wstring HoursMinutes(const wchar_t* format, long hours, long minutes)
{
    wchar_t text[32];
    std::swprintf(text, 32, format, int(hours), int(minutes));
    return text;
}

}

SunTime SunriseSunset(int year, int month, int day, double latitude, double longitude, double zenith, bool rising)
{
    // Day of year, with every year divisible by 4 taken as leap: n3 is 1 for those years and 2
    // otherwise. For 1 Mar 2024: n1 = 825/9 = 91, n2 = 1, n3 = 1, so 91 + 1 - 1 - 30 = 61.
    const int n1 = (275 * month) / 9;
    const int n2 = (month + 9) / 12;
    const int n3 = (year % 4 + 2) / 3 + 1;
    const int dayOfYear = n1 + day - n3 * n2 - 30;

    double lngHour = longitude / 15;
    // Approximate time of the event, 6 h for rising and 18 h for setting, corrected by longitude
    // in hours and added to the day of year as a fraction of a day.
    double t = dayOfYear + ((rising ? 6 : 18) - lngHour) * (1.0 / 24);
    const double meanAnomaly = 0.9856 * t - 3.289;

    double trueLongitude = 0.020 * std::sin(DEG2 * meanAnomaly) + 1.916 * std::sin(DEG * meanAnomaly) + meanAnomaly + 282.634;
    if (trueLongitude > 360)
        trueLongitude -= 360;
    if (trueLongitude < 0)
        trueLongitude += 360;

    double ra = RAD * std::atan(0.91764 * std::tan(DEG * trueLongitude));
    // 0.0111… is 1/90, so both angles are floored to their 90-degree quadrant. The difference
    // moves the right ascension from atan's range into the true longitude's quadrant before it is
    // turned into hours.
    const double lQuadrant = std::floor(trueLongitude * 0.011111111111111112) * 90;
    const double raQuadrant = std::floor(ra * 0.011111111111111112) * 90;
    ra = (ra + (lQuadrant - raQuadrant)) / 15;

    const double sinDec = 0.39782 * std::sin(DEG * trueLongitude);
    // cosDec is the cosine of the declination whose sine is sinDec, taken through asin and then
    // back via RAD and DEG.
    const double cosDec = std::cos(DEG * (RAD * std::asin(sinDec)));
    const double cosH = (std::cos(DEG * zenith) - sinDec * std::sin(DEG * latitude)) / (cosDec * std::cos(DEG * latitude));

    SunTime result;
    // A NaN cosH fails both comparisons as well, and reports no event with polarDay false.
    if (!(cosH >= -1 && cosH <= 1)) {
        // The sun never reaches the zenith distance: below it all day (cosH > 1) or above it.
        result.exists = false;
        result.polarDay = cosH < -1;
        return result;
    }
    // Rising takes 360 minus the acos angle and setting takes the acos angle itself; dividing by
    // 15 turns degrees into hours.
    double h = rising ? 360 - RAD * std::acos(cosH) : RAD * std::acos(cosH);
    h = h * (1.0 / 15.0);

    lngHour = longitude * (1.0 / 15);
    t = dayOfYear + ((rising ? 6 : 18) - lngHour) * (1.0 / 24);
    const double localMeanTime = h + ra - 0.06571 * t - 6.622;

    // UT is wrapped into [0, 24]; a value of exactly 24 stays and is fixed below.
    double ut = localMeanTime - lngHour;
    while (ut < 0)
        ut += 24;
    while (ut > 24)
        ut -= 24;

    result.hours = int(ut);
    const double minutes = (ut - result.hours) * 60;
    result.minutes = int(minutes);
    result.seconds = int((minutes - result.minutes) * 60);
    if (result.hours == 24)
        result.hours = 0; // exactly 24.0 is midnight
    return result;
}

PlaceSunTexts PlaceSunTimesAt(const CCityPlace& city, std::uint64_t utc)
{
    SYSTEMTIME local {};
    const bool inDaylight = PlaceTimeAt(city, utc, local);
    // The sun's times are computed for the city's local date, as returned by PlaceTimeAt.
    const SunTime rise = SunriseSunset(local.wYear, local.wMonth, local.wDay, city.latitude, city.longitude, kOfficialZenith, true);
    const SunTime set = SunriseSunset(local.wYear, local.wMonth, local.wDay, city.latitude, city.longitude, kOfficialZenith, false);

    PlaceSunTexts texts;
    if (!rise.exists || !set.exists) {
        // If either event reports polar day, a full day is shown; otherwise a missing sunrise or
        // sunset gives zero length, and the sunrise and sunset texts stay default-constructed.
        const bool up = (!rise.exists && rise.polarDay) || (!set.exists && set.polarDay);
        texts.dayLength = up ? L"24h 00m" : L"00h 00m";
        return texts;
    }
    const std::uint64_t riseAt = LocalSunInstant(utc, rise, city.utcOffset, inDaylight);
    const std::uint64_t setAt = LocalSunInstant(utc, set, city.utcOffset, inDaylight);
    const SYSTEMTIME riseTime = ToSystemTime(riseAt);
    const SYSTEMTIME setTime = ToSystemTime(setAt);
    texts.sunrise = HoursMinutes(L"%.2d:%.2d", riseTime.wHour, riseTime.wMinute);
    texts.sunset = HoursMinutes(L"%.2d:%.2d", setTime.wHour, setTime.wMinute);
    // From sunrise to sunset, also when the sunset falls on the next UTC day.
    const std::uint64_t length = (setAt + kTicksPerDay - riseAt) % kTicksPerDay / (60 * kTicksPerSecond);
    texts.dayLength = HoursMinutes(L"%.2dh %.2dm", long(length / 60), long(length % 60));
    return texts;
}

bool PlaceSunTimes(CPlaceList& list, int index, PlaceSunTexts& texts)
{
    CPlaceListLock lock(list);
    const CPlace* place = list.GetPlace(index);
    // Only city places have sun times; a zone returns false just like a missing index.
    if (!place || place->IsZone())
        return false;
    texts = PlaceSunTimesAt(static_cast<const CCityPlace&>(*place), DeviceUtcNow());
    return true;
}

bool IsNightAtTime(const CCityPlace& city, std::uint64_t utc)
{
    // Here the day used for the sun's times is the UTC date of utc, not the city's local date as
    // in PlaceSunTimesAt.
    const SYSTEMTIME date = ToSystemTime(utc);
    const SunTime rise = SunriseSunset(date.wYear, date.wMonth, date.wDay, city.latitude, city.longitude, kOfficialZenith, true);
    const SunTime set = SunriseSunset(date.wYear, date.wMonth, date.wDay, city.latitude, city.longitude, kOfficialZenith, false);
    // Without a sunrise or sunset it is night, unless either event reports polar day.
    if (!rise.exists || !set.exists)
        return !((!rise.exists && rise.polarDay) || (!set.exists && set.polarDay));

    SYSTEMTIME now {};
    const bool inDaylight = PlaceTimeAt(city, utc, now);
    // Clock times are compared as hhmm integers, so 06:45 becomes 645; the exact sunrise or sunset
    // minute counts as night.
    const auto hhmm = [](const SYSTEMTIME& t) { return t.wHour * 100 + t.wMinute; };
    const int riseHhmm = hhmm(ToSystemTime(LocalSunInstant(utc, rise, city.utcOffset, inDaylight)));
    const int setHhmm = hhmm(ToSystemTime(LocalSunInstant(utc, set, city.utcOffset, inDaylight)));
    const int nowHhmm = hhmm(now);
    // Equal rise and set minutes take the wrapped branch below, where it is day after sunrise or
    // before sunset.
    if (riseHhmm < setHhmm)
        return !(riseHhmm < nowHhmm && nowHhmm < setHhmm);
    // The local sunset falls after midnight: the day runs across it.
    return !(nowHhmm > riseHhmm || nowHhmm < setHhmm);
}

bool IsNightAt(const CCityPlace& city)
{
    return IsNightAtTime(city, DeviceUtcNow());
}

double SunDeclination(int day, int month, int year, double utHours)
{
    const long e = DayCount(day, month, year);
    // x is split into its whole part n and its fraction f, which enter the mean anomaly with
    // different weights alongside the UT hours.
    const double x = double(e - 693960) * 0.0006844626967830253;
    const double n = std::trunc(x);
    const double f = x - n;
    const double meanAnomaly = f * 1440.02509 + n * 0.0307572 + utHours * 0.04106935416666667 + 356.6498973;

    constexpr double K = 0.01745298757299781;
    const double eccentric = meanAnomaly + 1.91233 * std::sin(K * meanAnomaly);
    double lambda = eccentric + 0.02 * std::sin(0.03490597514599562 * eccentric) + 282.55462;
    const double q = lambda * 0.002777777777777778;
    // Keeps only the fractional part of the turns of lambda, scaled back to degrees.
    lambda = (q - std::trunc(q)) * 360;

    // T counts centuries from 2000 for epsilon, whose arcsecond polynomial is scaled to degrees by
    // 1/3600.
    const double T = (year - 2000) * 0.01;
    const double epsilon = 23.43929111 - ((0.00059 - 0.001813 * T) * T + 46.815) * T * 0.0002777777777777778;
    const double s = std::sin(DEG * epsilon) * std::sin(DEG * lambda);
    // atan(s / sqrt(1 - s*s)) equals asin(s), so this is that angle in degrees plus a small fixed
    // constant.
    return RAD * std::atan(s / std::sqrt(1 - s * s)) + 0.00075;
}

double SunHourAngle(int day, int month, int year, double utHours)
{
    const long e = DayCount(day, month, year);
    // Days are counted from a DayCount value of 722449, with the UT hours added as a fraction of a
    // day.
    const double days = double(e) + utHours * (1.0 / 24) - 722449;
    const double L = DEG * (days * 0.98564734 + 279.306);
    // Equation of time, seconds.
    const double q = 595.63 * std::sin(2 * L) - (429.266 * std::cos(L) + 104.55 * std::sin(L))
        - 2.283 * std::cos(2 * L) + 18.7333 * std::cos(3 * L) + 4.6 * std::sin(3 * L) - 13.2 * std::sin(4 * L)
        - std::cos(5 * L) - 0.3333333333333333 * std::sin(5 * L) + 0.5 * std::sin(6 * L) + 0.231;
    // The equation of time in seconds becomes degrees at 360 per 86400 s, a factor of 1/240. UT 0
    // adds 180 and UT 12 adds 360, and a result above 360 loses one turn.
    double angle = q * 0.004166666666666667 + (utHours * (1.0 / 24) + 0.5) * 360;
    if (angle > 360)
        angle -= 360;
    return angle;
}

int TerminatorLatitude(int angle, double declination)
{
    const double tangent = std::tan(DEG * declination);
    const double cosine = std::cos(DEG * angle);
    // A zero tangent would make the division below divide by zero, so this returns -90 for a
    // non-negative cosine and 90 otherwise.
    if (tangent == 0)
        return cosine >= 0 ? -90 : 90;
    // Truncated toward zero: declination 23.44 and angle 0 give a tangent of about 0.4335 and
    // atan(-2.307) of about -66.56, so the result is -66.
    return int(std::trunc(RAD * std::atan((-1 / tangent) * cosine)));
}
