#include "CPlaceList.h"

#include "CTimeZoneDB.h"
#include "ZoneTime.h"

#include "CMemBuffer.h"
#include "NameText.h"

#include "platform/Files.h"
#include "platform/Module.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kPlacesFile = L"data/localDB.dat";

// The smallest record: a zone, one byte of kind and two of index.
constexpr unsigned kMinRecordSize = 3;

bool WriteAll(HANDLE file, const CMemBuffer& buffer)
{
    DWORD written = 0;
    const DWORD count = DWORD(buffer.currPosition());
    return WriteFile(file, buffer.dataPtr(), count, &written, nullptr) && written == count;
}

}

std::string CCityPlace::Heading() const
{
    return regionHeading.empty() ? cityName : cityName + ", " + regionHeading;
}

CPlaceList::CPlaceList()
{
    LoadPlaces();
}

CPlaceList::~CPlaceList()
{
    if (m_saveOnDestroy)
        SavePlaces();
}

int CPlaceList::Count()
{
    std::lock_guard lock(m_lock);
    return int(m_places.size());
}

CPlace* CPlaceList::GetPlace(int index)
{
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= int(m_places.size()))
        return nullptr;
    return m_places[std::size_t(index)].get();
}

int CPlaceList::GetSelected()
{
    std::lock_guard lock(m_lock);
    return m_selected;
}

void CPlaceList::Select(int index)
{
    std::lock_guard lock(m_lock);
    if (index >= 0 && index < int(m_places.size()))
        m_selected = index;
}

bool CPlaceList::IsSelectedCity()
{
    std::lock_guard lock(m_lock);
    const CPlace* place = GetPlace(m_selected);
    return place && !place->IsZone();
}

void CPlaceList::SelectNext(eFilter filter)
{
    std::lock_guard lock(m_lock);
    const int count = int(m_places.size());
    if (count == 0)
        return;
    m_selected = m_selected + 1 >= count || m_selected < 0 ? 0 : m_selected + 1;
    if (filter == eAny)
        return;
    for (int examined = 0, i = m_selected; examined <= count; ++examined, i = (i + 1) % count) {
        if (m_places[std::size_t(i)]->IsZone() == (filter == eZones)) {
            m_selected = i;
            return;
        }
    }
    m_selected = 0;
}

void CPlaceList::SelectPrevious(eFilter filter)
{
    std::lock_guard lock(m_lock);
    const int count = int(m_places.size());
    if (count == 0)
        return;
    m_selected = m_selected - 1 < 0 || m_selected > count ? count - 1 : m_selected - 1;
    if (filter == eAny)
        return;
    for (int examined = 0, i = m_selected; examined <= count; ++examined, i = (i + count - 1) % count) {
        if (m_places[std::size_t(i)]->IsZone() == (filter == eZones)) {
            m_selected = i;
            return;
        }
    }
    m_selected = count - 1;
}

bool CPlaceList::AddPlace(std::unique_ptr<CPlace> place)
{
    if (!place)
        return false;
    std::lock_guard lock(m_lock);
    if (m_places.empty()) {
        m_places.push_back(std::move(place));
        m_selected = 0;
        return true;
    }
    const int at = std::clamp(m_selected + 1, 0, int(m_places.size()));
    m_places.insert(m_places.begin() + at, std::move(place));
    m_selected = at;
    return true;
}

bool CPlaceList::RemoveSelected()
{
    std::lock_guard lock(m_lock);
    if (m_places.empty() || m_selected < 0 || m_selected >= int(m_places.size()))
        return true;
    m_places.erase(m_places.begin() + m_selected);
    if (m_selected >= int(m_places.size()))
        m_selected = int(m_places.size()) - 1;
    return false;
}

bool CPlaceList::ResolveZonePlace(CTimeZoneDB& db, CZonePlace& place)
{
    const ZoneInfo* zone = db.GetZone(place.zoneIndex);
    if (!zone)
        return false;
    place.abbreviation = zone->abbreviation;
    place.name = zone->name;
    place.region = zone->region;
    place.utcOffset = zone->utcOffset;
    place.resolved = true;
    return true;
}

bool CPlaceList::ResolveCityPlace(CTimeZoneDB& db, CCityPlace& place)
{
    CountryInfo country;
    db.GetCountryInfo(place.countryIndex, country);
    WORD regionKey = NO_REGION;
    RegionInfo region;
    if (place.kind == CCityPlace::eDatabaseCity) {
        CityInfo city;
        if (!db.GetCity(place.countryIndex, place.cityRef, city) || !db.GetRegion(city.regionIndex, region))
            return false;
        place.cityName = city.name;
        place.utcOffset = city.utcOffset;
        place.latitude = city.latitude;
        place.longitude = city.longitude;
        place.capital = city.capital;
        regionKey = city.regionIndex;
    } else {
        if (!db.GetRegion(place.cityRef, region))
            region = RegionInfo {};
        regionKey = place.cityRef;
    }
    place.countryName = country.name;
    place.countryCode = country.countryCode;
    place.phoneCode = country.phoneCode;
    place.regionName = region.name;
    place.regionHeading = region.heading;

    const DaylightPeriod period = ResolveDaylightPeriod(db, place.countryIndex, regionKey, place.cityName);
    place.hasDaylight = period.hasDaylight;
    place.daylightStart = period.start;
    place.daylightEnd = period.end;
    place.resolved = true;
    return true;
}

void CPlaceList::ResolveAll()
{
    std::lock_guard lock(m_lock);
    CTimeZoneDB db;
    const bool loaded = db.Load();
    ResolveLoaded(db, loaded);
}

void CPlaceList::ResolveLoaded(CTimeZoneDB& db, bool loaded)
{
    std::erase_if(m_places, [&](const std::unique_ptr<CPlace>& place) { return !ResolveByIndex(db, loaded, *place); });
    ClampSelection();
}

bool CPlaceList::ResolveByIndex(CTimeZoneDB& db, bool loaded, CPlace& place)
{
    // Without a database (or without its zone file) nothing can be told about a place:
    // keep it, unresolved, rather than lose the user's list.
    if (!loaded || (place.IsZone() && db.ZoneCount() == 0)) {
        place.resolved = false;
        return true;
    }
    return place.IsZone() ? ResolveZonePlace(db, static_cast<CZonePlace&>(place))
                          : ResolveCityPlace(db, static_cast<CCityPlace&>(place));
}

void CPlaceList::ClampSelection()
{
    const int count = int(m_places.size());
    m_selected = count == 0 ? -1 : std::clamp(m_selected, 0, count - 1);
}

// Finds a zone place again by its abbreviation and name; false when it is gone.
bool CPlaceList::RefindZone(CTimeZoneDB& db, CZonePlace& zone)
{
    if (db.ZoneCount() == 0)
        return true; // no zone file: nothing can be told, keep it
    unsigned index = 0;
    if (!db.FindZone(zone.abbreviation, zone.name, index))
        return false;
    zone.zoneIndex = WORD(index);
    return ResolveZonePlace(db, zone);
}

// Finds a city place again by its country, region and city names. A user city always
// stays (unchanged when its country is gone); a database city not found is gone.
bool CPlaceList::RefindCity(CTimeZoneDB& db, CCityPlace& city)
{
    unsigned country = 0;
    const bool countryFound = db.FindCountry(city.countryName, country);
    WORD region = NO_REGION;
    if (countryFound && !city.regionName.empty() && !db.FindRegion(city.regionName, country, region))
        region = NO_REGION;
    if (city.kind == CCityPlace::eUserCity) {
        if (countryFound) {
            city.countryIndex = WORD(country);
            city.cityRef = region;
            ResolveCityPlace(db, city);
        }
        return true;
    }
    unsigned ordinal = 0;
    if (!countryFound || !db.FindCity(city.cityName, country, region, ordinal))
        return false;
    city.countryIndex = WORD(country);
    city.cityRef = WORD(ordinal);
    return ResolveCityPlace(db, city);
}

void CPlaceList::ResolveAllByName()
{
    std::lock_guard lock(m_lock);
    CTimeZoneDB db;
    if (!db.Load())
        return; // keep every place as it was
    std::erase_if(m_places, [&](const std::unique_ptr<CPlace>& place) {
        // A place whose names were never known is resolved by its indexes instead.
        if (!place->resolved)
            return !ResolveByIndex(db, true, *place);
        return place->IsZone() ? !RefindZone(db, static_cast<CZonePlace&>(*place))
                               : !RefindCity(db, static_cast<CCityPlace&>(*place));
    });
    ClampSelection();
}

void CPlaceList::LoadPlaces()
{
    const std::wstring path = Device::ProgramPath(kPlacesFile);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const DWORD length = GetFileSize(file, nullptr);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, L"localDB");
    const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (mapping)
        CloseHandle(mapping);
    CloseHandle(file);
    if (!view)
        return;

    {
        std::lock_guard lock(m_lock);
        CMemBuffer buffer;
        buffer.attach(static_cast<const char*>(view), length);
        m_selected = buffer.read_int();
        const DWORD count = buffer.read_uint();
        m_places.clear();
        m_places.reserve(std::min<std::size_t>(count, length / kMinRecordSize));
        for (DWORD i = 0; i < count && !buffer.overrun(); ++i) {
            std::unique_ptr<CPlace> place;
            if (buffer.read_uchar() != 0) {
                auto zone = std::make_unique<CZonePlace>();
                zone->zoneIndex = buffer.read_ushort();
                place = std::move(zone);
            } else {
                auto city = std::make_unique<CCityPlace>();
                city->kind = buffer.read_uchar();
                city->countryIndex = buffer.read_ushort();
                city->cityRef = buffer.read_ushort();
                if (city->kind == CCityPlace::eUserCity) {
                    // Earlier builds stored the name in Windows-1252.
                    city->cityName = StoredTextToUtf8(buffer.read_string());
                    city->utcOffset = buffer.read_short();
                    city->latitude = buffer.read_float();
                    city->longitude = buffer.read_float();
                }
                city->weather.Load(buffer);
                place = std::move(city);
            }
            if (buffer.overrun())
                break; // a record cut by the end of the file
            m_places.push_back(std::move(place));
        }
        buffer.attach(nullptr, 0);
    }
    UnmapViewOfFile(view);
    ResolveAll();
}

bool CPlaceList::SavePlaces()
{
    const std::wstring path = Device::ProgramPath(kPlacesFile);
    if (path.empty())
        return false;
    const std::wstring temporary = path + L".tmp";

    std::lock_guard lock(m_lock);
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CMemBuffer header;
    header.write_int(m_selected);
    header.write_uint(DWORD(m_places.size()));
    bool ok = WriteAll(file, header);
    for (const auto& place : m_places) {
        if (!ok)
            break;
        CMemBuffer record;
        if (place->IsZone()) {
            record.write_uchar(1);
            record.write_ushort(static_cast<const CZonePlace&>(*place).zoneIndex);
            ok = WriteAll(file, record);
            continue;
        }
        const auto& city = static_cast<const CCityPlace&>(*place);
        record.write_uchar(0);
        record.write_uchar(city.kind);
        record.write_ushort(city.countryIndex);
        record.write_ushort(city.cityRef);
        if (city.kind == CCityPlace::eUserCity) {
            record.write_string(city.cityName.c_str());
            record.write_short(city.utcOffset);
            record.write_float(city.latitude);
            record.write_float(city.longitude);
        }
        ok = WriteAll(file, record) && city.weather.Save(file);
    }
    ok = ok && FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok || !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}
