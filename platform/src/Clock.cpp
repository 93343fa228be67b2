/*
 * Supplies the wall clock, the tick count and file-time/calendar conversion from one process-wide
 * ClockState, which the DeviceClock functions can fix, advance and release. Wall time is held as
 * 100-ns file-time ticks since 1601. The calendar math counts days from 1970 and is shifted by
 * kDaysTo1970. While the clock is fixed, wall time and the tick count both stand still until
 * Advance moves them together and wakes the message loops. Local time adds either a fixed bias or
 * the host zone's offset, and every read or write of the state happens under its mutex.
 */
#include "platform/Clock.h"

#include "Sync.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>

namespace {

// File time counts 100-ns units, so a millisecond is 10,000 ticks and a day is 86,400,000 ms ×
// 10,000.
constexpr std::int64_t kTicksPerMs = 10'000;
constexpr std::int64_t kTicksPerDay = 864'000'000'000;
// Days from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kDaysTo1970 = 134'774;
// 30827-12-31 23:59:59.999, the last instant the calendar record can hold.
constexpr std::uint64_t kMaxFileTime = 0x7FFF35F4F06C7FFFull;

// Days since 1970-01-01 of a Gregorian date; valid for any year >= 1.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March so the leap day falls at the end. For 2024-02-29, y becomes
    // 2023 and doy = (153×11+2)/5 + 28 = 365, the last day of that year.
    y -= m <= 2;
    const std::int64_t era = y / 400;
    const unsigned yoe = unsigned(y - era * 400);                               // [0, 399]
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;       // [0, 365]
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                 // [0, 146096]
    // The 719468 makes 1970-01-01 day 0: that date gives era 4 and doe 135,080, and 4×146,097 +
    // 135,080 = 719,468.
    return era * 146097 + std::int64_t(doe) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month; // [1, 12]
    unsigned day;   // [1, 31]
};

// Inverse of DaysFromCivil, taking days since 1970-01-01 back to a Gregorian date.
constexpr CivilDate CivilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = z / 146097;
    const unsigned doe = unsigned(z - era * 146097);                            // [0, 146096]
    // The subtractions remove leap days so that dividing by 365 gives the year of the era. Even
    // doe 146,096, the last day of a cycle, stays in year 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // [0, 365]
    const unsigned mp = (5 * doy + 2) / 153;                                    // [0, 11]
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Months 1 and 2 close a March-based year, so they belong to the next civil year.
    return { std::int64_t(yoe) + era * 400 + (m <= 2), m, d };
}

// Checks kDaysTo1970 against the day math at compile time.
static_assert(DaysFromCivil(1601, 1, 1) == -kDaysTo1970);

constexpr bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr unsigned DaysInMonth(std::int64_t y, unsigned m)
{
    constexpr unsigned days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // m must be 1 to 12, since it indexes the table directly.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

struct ClockState {
    std::mutex lock;
    // Fixed instant (file-time units) while the clock is fixed.
    std::optional<std::uint64_t> fixedUtc;
    // Tick count: real milliseconds since start plus what Advance added.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Milliseconds added by Advance, plus the real elapsed time folded in when the clock was
    // fixed.
    std::uint64_t advancedMs = 0;
    // When set, GetLocalTime uses it in place of the host zone.
    std::optional<int> localBias;
};

ClockState& State()
{
    // Built on first use, so start is the time of the first clock call.
    static ClockState state;
    return state;
}

std::uint64_t RealUtcNow()
{
    using namespace std::chrono;
    const auto since1970 = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // Microseconds × 10 gives 100-ns units, and the 1601-to-1970 span is added. Precision below a
    // microsecond is dropped.
    return std::uint64_t(since1970 * 10 + kDaysTo1970 * kTicksPerDay);
}

std::uint64_t UtcNow()
{
    auto& state = State();
    std::lock_guard guard(state.lock);
    // A fixed clock returns the same instant on every call until Advance or SetFixed changes it.
    return state.fixedUtc ? *state.fixedUtc : RealUtcNow();
}

// Local offset in minutes at the instant: the fixed bias, or the host's zone.
std::int64_t LocalOffsetMinutes(std::uint64_t utc)
{
    {
        auto& state = State();
        std::lock_guard guard(state.lock);
        // The block ends the lock before localtime_r, which needs no clock state.
        if (state.localBias)
            return *state.localBias;
    }
    // File ticks / 10^7 give seconds since 1601; removing the 1970 offset gives Unix time.
    const std::time_t seconds = std::time_t(std::int64_t(utc / 10'000'000) - kDaysTo1970 * 86'400);
    std::tm local {};
    // If the host cannot convert, the offset is 0 and local time equals UTC.
    if (!localtime_r(&seconds, &local))
        return 0;
    // tm_gmtoff is in seconds east of UTC: +3600 becomes 60, which GetLocalTime adds. A fixed bias
    // is added the same way.
    return local.tm_gmtoff / 60;
}

void FillFromTicks(std::uint64_t ticks, SYSTEMTIME* out)
{
    FILETIME ft = UInt64ToFileTime(ticks);
    FileTimeToSystemTime(&ft, out);
}

}

void GetSystemTime(SYSTEMTIME* utc)
{
    if (utc)
        FillFromTicks(UtcNow(), utc);
}

void GetLocalTime(SYSTEMTIME* local)
{
    if (!local)
        return;
    const std::uint64_t utc = UtcNow();
    const std::int64_t shifted = std::int64_t(utc) + LocalOffsetMinutes(utc) * std::int64_t(FILETIME_PER_MINUTE);
    // An offset that would reach before 1601 is clamped to the first file-time instant.
    FillFromTicks(std::uint64_t(shifted < 0 ? 0 : shifted), local);
}

DWORD GetTickCount()
{
    auto& state = State();
    std::lock_guard guard(state.lock);
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - state.start).count();
    // A fixed clock stops the tick count too, so timers move only when the test says so.
    const std::uint64_t elapsed = state.fixedUtc ? state.advancedMs : std::uint64_t(real) + state.advancedMs;
    // The count wraps every 2^32 ms, as a DWORD tick count does.
    return DWORD(elapsed & 0xFFFFFFFFu);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime)
{
    if (!time || !fileTime)
        return FALSE;
    const SYSTEMTIME& t = *time;
    // Month is checked before day, so DaysInMonth only ever sees months 1 to 12.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1
        || t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59
        || t.wMilliseconds > 999)
        return FALSE;
    // For 1601-01-01, DaysFromCivil gives −134,774; adding kDaysTo1970 makes it day 0 and file
    // time 0 at midnight.
    const std::int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) + kDaysTo1970;
    const std::int64_t ms = ((std::int64_t(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    *fileTime = UInt64ToFileTime(std::uint64_t(days * kTicksPerDay + ms * kTicksPerMs));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time)
{
    if (!fileTime || !time)
        return FALSE;
    const std::uint64_t ticks = FileTimeToUInt64(*fileTime);
    // Rejecting larger values keeps the year within what the WORD field and the validation above
    // accept.
    if (ticks > kMaxFileTime)
        return FALSE;
    const std::int64_t days = std::int64_t(ticks / kTicksPerDay);
    const std::int64_t msOfDay = std::int64_t(ticks % kTicksPerDay) / kTicksPerMs; // [0, 86'399'999]
    const CivilDate date = CivilFromDays(days - kDaysTo1970);
    time->wYear = WORD(date.year);
    time->wMonth = WORD(date.month);
    time->wDay = WORD(date.day);
    // Day 0 gives (0+1)%7 = 1, Monday; day 6 gives 0, Sunday.
    time->wDayOfWeek = WORD((days + 1) % 7); // 1601-01-01 was a Monday
    time->wHour = WORD(msOfDay / 3'600'000);
    time->wMinute = WORD(msOfDay / 60'000 % 60);
    time->wSecond = WORD(msOfDay / 1000 % 60);
    time->wMilliseconds = WORD(msOfDay % 1000);
    return TRUE;
}

namespace DeviceClock {

void SetFixed(const SYSTEMTIME& utc)
{
    FILETIME ft {};
    // An invalid date is ignored, and the clock state stays as it was.
    if (!SystemTimeToFileTime(&utc, &ft))
        return;
    auto& state = State();
    std::lock_guard guard(state.lock);
    // Only the first freeze folds the real elapsed time into advancedMs. A second SetFixed moves
    // the wall time but leaves the tick count where it is.
    if (!state.fixedUtc) {
        // Freeze the tick count where it stands.
        state.advancedMs += std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - state.start).count());
    }
    state.fixedUtc = FileTimeToUInt64(ft);
}

void Advance(DWORD milliseconds)
{
    auto& state = State();
    std::lock_guard guard(state.lock);
    // Advance does nothing on a real clock.
    if (!state.fixedUtc)
        return;
    *state.fixedUtc += std::uint64_t(milliseconds) * kTicksPerMs;
    state.advancedMs += milliseconds;
    // Timers may have come due: wake every message loop.
    std::lock_guard sync(Device::SyncLock());
    Device::WakeAll();
}

void UseRealClock()
{
    auto& state = State();
    std::lock_guard guard(state.lock);
    if (state.fixedUtc) {
        // Resume the tick count from its frozen value.
        state.start = std::chrono::steady_clock::now();
        state.fixedUtc.reset();
    }
}

bool IsFixed()
{
    auto& state = State();
    std::lock_guard guard(state.lock);
    return state.fixedUtc.has_value();
}

void SetLocalBias(int biasMinutes)
{
    auto& state = State();
    std::lock_guard guard(state.lock);
    state.localBias = biasMinutes;
}

void ClearLocalBias()
{
    auto& state = State();
    std::lock_guard guard(state.lock);
    state.localBias.reset();
}

}
