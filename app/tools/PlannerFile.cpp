/*
 * Reads, checks, resolves and writes the meeting planner's file. ParsePlannerFile and
 * PlannerFileBytes are the byte-level pair and read and write the same field order. LoadPlanner
 * reads the whole file into memory and parses it; only then does it resolve the places against a
 * freshly loaded CTimeZoneDB. Parsing fills a local PlannerData and moves it into the output only
 * on success, so a failed load or parse leaves the caller's data as it was.
 */
#include "PlannerFile.h"

#include "CPlaceList.h"
#include "CTimeZoneDB.h"
#include "MonthGrid.h"

#include "CMemBuffer.h"

#include "platform/Files.h"
#include "platform/Module.h"

#include <algorithm>

namespace {

// The largest file the planner writes: the date, the count and 20 user cities with names of
// 255 bytes. Anything larger is not one of its files.
constexpr std::size_t kDateSize = 16;
// Per user city: tag, kind, country index, city reference, name length byte, up to 255 name bytes,
// offset, latitude and longitude, 272 bytes in all.
constexpr std::size_t kUserCitySize = 1 + 1 + 2 + 2 + 1 + 255 + 2 + 4 + 4;
// 16 + 4 + 20 × 272 = 5460 bytes.
constexpr std::size_t kMaxFileSize = kDateSize + 4 + kMaxPlannerPlaces * kUserCitySize;

bool IsCalendarDay(const SYSTEMTIME& date)
{
    // 1601..30827 is the year range that both file times and SYSTEMTIME can hold. DaysInMonth
    // gives 0 for a bad month, so any wDay then fails.
    return date.wYear >= 1601 && date.wYear <= 30827 && date.wDay >= 1
        && date.wDay <= DaysInMonth(date.wYear, date.wMonth);
}

}

std::wstring PlannerFilePath()
{
    return Device::UserFilePath(L"data/plannerUser.dat");
}

bool ParsePlannerFile(const void* bytes, std::size_t size, PlannerData& out)
{
    // Twenty bytes, the date and the count, are the least a file can hold.
    if (!bytes || size < kDateSize + 4 || size > kMaxFileSize)
        return false;
    CMemBuffer in;
    in.attach(static_cast<const char*>(bytes), static_cast<unsigned long>(size));
    PlannerData read;
    read.date.wYear = in.read_ushort();
    read.date.wMonth = in.read_ushort();
    read.date.wDayOfWeek = in.read_ushort();
    read.date.wDay = in.read_ushort();
    read.date.wHour = in.read_ushort();
    read.date.wMinute = in.read_ushort();
    read.date.wSecond = in.read_ushort();
    read.date.wMilliseconds = in.read_ushort();
    const unsigned count = in.read_uint();
    bool ok = IsCalendarDay(read.date) && count <= kMaxPlannerPlaces;
    for (unsigned i = 0; ok && i < count; ++i) {
        std::unique_ptr<CPlace> place = CPlaceList::ReadPlaceRecord(in);
        ok = place && !in.overrun();
        if (ok)
            read.places.push_back(std::move(place));
    }
    // A file must end exactly after its last place, so trailing bytes make it fail.
    ok = ok && !in.overrun() && in.currPosition() == size;
    // The buffer is released from the caller's bytes on every path, before it goes out of scope.
    in.attach(nullptr, 0);
    if (!ok)
        return false;
    // Only the day counts; the weekday is the calendar's, not the file's.
    read.date.wDayOfWeek = WORD(WeekdayOf(read.date.wYear, read.date.wMonth, read.date.wDay));
    out = std::move(read);
    return true;
}

std::vector<unsigned char> PlannerFileBytes(const PlannerData& data)
{
    CMemBuffer out;
    for (WORD value : { data.date.wYear, data.date.wMonth, data.date.wDayOfWeek, data.date.wDay, data.date.wHour,
                        data.date.wMinute, data.date.wSecond, data.date.wMilliseconds })
        out.write_ushort(value);
    out.write_uint(unsigned(data.places.size()));
    for (const auto& place : data.places)
        CPlaceList::WritePlaceRecord(out, *place);
    const unsigned char* begin = out.dataPtr();
    return std::vector<unsigned char>(begin, begin + out.currPosition());
}

void ResolvePlannerPlaces(CTimeZoneDB& db, bool loaded, PlannerData& data)
{
    if (!loaded)
        return;
    std::erase_if(data.places, [&](const std::unique_ptr<CPlace>& place) {
        return place->IsZone() ? !CPlaceList::ResolveZonePlace(db, static_cast<CZonePlace&>(*place))
                               : !CPlaceList::ResolveCityPlace(db, static_cast<CCityPlace&>(*place));
    });
}

bool LoadPlanner(PlannerData& data)
{
    const std::wstring path = PlannerFilePath();
    // Share mode 0 opens the file exclusively for the read.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD length = GetFileSize(file, &high);
    std::vector<unsigned char> bytes;
    // The size bound is checked before allocating, so an oversized file is never read.
    bool ok = length != INVALID_FILE_SIZE && high == 0 && length <= kMaxFileSize;
    if (ok) {
        bytes.resize(length);
        DWORD done = 0;
        ok = ReadFile(file, bytes.data(), length, &done, nullptr) && done == length;
    }
    CloseHandle(file);
    PlannerData read;
    if (!ok || !ParsePlannerFile(bytes.data(), bytes.size(), read))
        return false;
    // The time zone database is loaded only when there are places to resolve.
    if (!read.places.empty()) {
        CTimeZoneDB db;
        const bool loaded = db.Load();
        ResolvePlannerPlaces(db, loaded, read);
    }
    data = std::move(read);
    return true;
}

bool SavePlanner(const PlannerData& data)
{
    const std::wstring path = PlannerFilePath();
    if (path.empty())
        return false;
    const std::vector<unsigned char> bytes = PlannerFileBytes(data);
    CMemBuffer out;
    out.write_data(bytes.data(), unsigned(bytes.size()));
    return out.save_buffer(path.c_str(), int(bytes.size()));
}
