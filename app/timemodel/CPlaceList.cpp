/*
 * Keeps the user's ordered places in a data file and resolves them against a time-zone database
 * loaded afresh for each resolution. LoadPlaces reads a header (selection, count), one record per
 * place with a city's weather right after its record, then an optional NAME block; ResolveAll then
 * fills each place's copied texts from the database by its indexes, or by its names for places
 * flagged findByName. SavePlaces writes the same layout to a temporary file and renames it over
 * the user copy. The list's member operations take the one recursive lock, so nested calls such as
 * IsSelectedCity into GetPlace work.
 */
#include "CPlaceList.h"

#include "CTimeZoneDB.h"
#include "ZoneTime.h"

#include "CMemBuffer.h"
#include "NameText.h"

#include "platform/Files.h"
#include "platform/Module.h"

#include <algorithm>
#include <cstring>

namespace {

// Read through Device::ReadFilePath, but saved and copied when damaged through
// Device::UserFilePath, so loading and saving may name different files.
constexpr const wchar_t* kPlacesFile = L"data/localDB.dat";

// The smallest record: a zone, one byte of kind and two of index.
constexpr unsigned kMinRecordSize = 3;

// After the last record, the names of the places new data did not hold, so they are looked
// for by name again at the next start; a reader that knows only the records stops before.
constexpr char kNamesTag[4] = { 'N', 'A', 'M', 'E' };

// Writes every copied text a place shows, in a fixed order that ReadNames must read back exactly:
// for a zone three texts and the offset, for a city eight texts, the offset, the position and the
// capital flag. These let RefindZone and RefindCity search by name after a restart, when the
// indexes mean nothing.
void WriteNames(CMemBuffer& out, const CPlace& place)
{
    if (place.IsZone()) {
        const auto& zone = static_cast<const CZonePlace&>(place);
        for (const std::string* text : { &zone.abbreviation, &zone.name, &zone.region })
            out.write_string(text->c_str());
        out.write_short(zone.utcOffset);
        return;
    }
    const auto& city = static_cast<const CCityPlace&>(place);
    for (const std::string* text : { &city.countryName, &city.countryCode, &city.phoneCode, &city.regionName,
                                     &city.regionHeading, &city.cityName, &city.daylightStartText, &city.daylightEndText })
        out.write_string(text->c_str());
    out.write_short(city.utcOffset);
    out.write_float(city.latitude);
    out.write_float(city.longitude);
    out.write_bool(city.capital);
}

// Mirror of WriteNames; a change to the order or the fields there must be made here too, or every
// later place in the block is read from the wrong bytes.
void ReadNames(CMemBuffer& in, CPlace& place)
{
    if (place.IsZone()) {
        auto& zone = static_cast<CZonePlace&>(place);
        for (std::string* text : { &zone.abbreviation, &zone.name, &zone.region })
            *text = in.read_string();
        zone.utcOffset = in.read_short();
        return;
    }
    auto& city = static_cast<CCityPlace&>(place);
    for (std::string* text : { &city.countryName, &city.countryCode, &city.phoneCode, &city.regionName,
                               &city.regionHeading, &city.cityName, &city.daylightStartText, &city.daylightEndText })
        *text = in.read_string();
    city.utcOffset = in.read_short();
    city.latitude = in.read_float();
    city.longitude = in.read_float();
    city.capital = in.read_bool();
}

// Reads the names after the records; false when the bytes there are anything else.
bool ReadNamesBlock(CMemBuffer& in, std::vector<std::unique_ptr<CPlace>>& places)
{
    char tag[4] = {};
    if (!in.read_data(tag, 4) || std::memcmp(tag, kNamesTag, 4) != 0)
        return false;
    // The block is the tag, a count, then for each place its index in the list and its names. An
    // index at or past the list's size, a cut block, or bytes left after the block make the file
    // count as damaged.
    const DWORD count = in.read_uint();
    for (DWORD i = 0; i < count && !in.overrun(); ++i) {
        const DWORD at = in.read_uint();
        if (in.overrun() || at >= places.size())
            return false;
        ReadNames(in, *places[at]);
        // Set only after its names were read, so a place that stays unresolved goes on being
        // searched by name.
        places[at]->findByName = true;
    }
    return !in.overrun() && in.currPosition() == in.bufferSize();
}

// The file's bytes as they were, beside it, replacing an older copy.
void KeepDamagedCopy(const std::wstring& path, const void* bytes, DWORD length)
{
    // Written under a temporary name, flushed, then renamed over any earlier copy, so a failed
    // write leaves no half copy under the .damaged name; every failure here is silent.
    const std::wstring copy = path + L".damaged";
    const std::wstring temporary = copy + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes, length, &written, nullptr) && written == length && FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok || !MoveFileExW(temporary.c_str(), copy.c_str(), MOVEFILE_REPLACE_EXISTING))
        DeleteFileW(temporary.c_str());
}

// The ordinal of the one city of the country named `name`; false for none or several.
bool FindOnlyCity(CTimeZoneDB& db, unsigned country, const std::string& name, unsigned& ordinal)
{
    // Counts every city of the country with exactly this name, so two cities named alike are never
    // guessed between. Example: names A, B, A searching A gives found 2 and false; A, B, C
    // searching B gives ordinal 1. The ordinal is the city's position in the country's walk, which
    // is what GetCity skips through.
    db.BeginCities(country);
    std::string each;
    WORD region = NO_REGION;
    bool capital = false;
    unsigned found = 0;
    for (unsigned i = 0; db.NextCity(each, region, capital); ++i) {
        if (each == name) {
            ordinal = i;
            ++found;
        }
    }
    return found == 1;
}

// The one zone whose abbreviation (or name) is `text`; false for none or several.
bool FindOnlyZone(CTimeZoneDB& db, const std::string& text, bool byName, unsigned& index)
{
    // Walks every zone; byName compares the full name, otherwise the abbreviation, and the last
    // match is kept for the single-match case.
    unsigned found = 0;
    for (unsigned i = 0; i < db.ZoneCount(); ++i) {
        const ZoneInfo* zone = db.GetZone(i);
        if ((byName ? zone->name : zone->abbreviation) == text) {
            index = i;
            ++found;
        }
    }
    return found == 1;
}

// Writes the bytes up to the buffer's current position, that is, what was written into it; a short
// write counts as failure.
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

// Loading here also resolves every place, so a new list already holds copied texts or unresolved
// places.
CPlaceList::CPlaceList()
{
    LoadPlaces();
}

// The result of the save is ignored at destruction.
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
    // GetPlace takes the same lock again, which the recursive mutex allows.
    const CPlace* place = GetPlace(m_selected);
    return place && !place->IsZone();
}

void CPlaceList::SelectNext(eFilter filter)
{
    std::lock_guard lock(m_lock);
    const int count = int(m_places.size());
    if (count == 0)
        return;
    // Wraps past the end and also turns a -1 selection into 0. Example with 3 places: 2 goes to 0,
    // 0 goes to 1.
    m_selected = m_selected + 1 >= count || m_selected < 0 ? 0 : m_selected + 1;
    if (filter == eAny)
        return;
    // From the advanced index it looks at up to count+1 places, wrapping, for the first of the
    // wanted kind: eZones wants zones, eCities cities. Example: places city, zone, city with 0
    // selected and eCities: the step lands on 1, a zone, and the loop selects 2. With no place of
    // that kind the selection falls back to 0.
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
    // Moving back from 0, or from -1, wraps to the last place. Example with 3 places: 0 goes to 2,
    // 2 goes to 1.
    m_selected = m_selected - 1 < 0 || m_selected > count ? count - 1 : m_selected - 1;
    if (filter == eAny)
        return;
    // Steps back with (i + count - 1) % count so the index never goes negative; with no place of
    // the wanted kind the last place is selected.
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
    // Inserts right after the selection; a -1 selection gives position 0. Example: 3 places with 1
    // selected inserts at 2 and selects it, pushing the old place at 2 to 3.
    const int at = std::clamp(m_selected + 1, 0, int(m_places.size()));
    m_places.insert(m_places.begin() + at, std::move(place));
    m_selected = at;
    return true;
}

bool CPlaceList::RemoveSelected()
{
    std::lock_guard lock(m_lock);
    // A selection outside the list removes nothing.
    if (m_places.empty() || m_selected < 0 || m_selected >= int(m_places.size()))
        return true;
    m_places.erase(m_places.begin() + m_selected);
    // Removing the last place moves the selection to the new last one; removing the only place
    // leaves -1. Example: 3 places with 2 selected leave 2 places with 1 selected.
    if (m_selected >= int(m_places.size()))
        m_selected = int(m_places.size()) - 1;
    return false;
}

bool CPlaceList::ResolveZonePlace(CTimeZoneDB& db, CZonePlace& place)
{
    // An index past the zone table gives null and false, which removes the place when resolving by
    // index.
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

// Copies the database's texts into the place. A database city takes its name, offset, position and
// capital flag from its country's list by ordinal; a user city keeps its own, and its cityRef is
// read as a region index. Only a database city or region that cannot be read makes this fail; a
// user city whose region is unknown just gets default region texts.
bool CPlaceList::ResolveCityPlace(CTimeZoneDB& db, CCityPlace& place)
{
    CountryInfo country;
    db.GetCountryInfo(place.countryIndex, country);
    WORD regionKey = NO_REGION;
    RegionInfo region;
    if (place.kind == CCityPlace::eDatabaseCity) {
        CityInfo city;
        // GetRegion treats NO_REGION as found and leaves region as constructed.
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

    // The rule is matched by country, then by region key or city name; without a rule both texts
    // are cleared, so SetDaylightPeriod computes nothing.
    if (!db.FindDaylightRule(place.countryIndex, regionKey, place.cityName, place.daylightStartText, place.daylightEndText)) {
        place.daylightStartText.clear();
        place.daylightEndText.clear();
    }
    // The period is computed for the device's current local month, and that month is recorded so
    // RenewDaylightPeriods can tell when it is out of date.
    SYSTEMTIME local {};
    GetLocalTime(&local);
    SetDaylightPeriod(place, local.wYear, local.wMonth);
    place.resolved = true;
    // A place found by its indexes no longer needs its names stored.
    place.findByName = false;
    return true;
}

void CPlaceList::SetDaylightPeriod(CCityPlace& city, int localYear, int localMonth)
{
    // With neither rule text the period is an empty DaylightPeriod instead of one computed from
    // empty texts.
    const DaylightPeriod period = city.daylightStartText.empty() && city.daylightEndText.empty()
        ? DaylightPeriod {}
        : DaylightPeriodFor(city.daylightStartText, city.daylightEndText, localYear, localMonth);
    city.hasDaylight = period.hasDaylight;
    city.daylightStart = period.start;
    city.daylightEnd = period.end;
    city.daylightYear = localYear;
    city.daylightMonth = localMonth;
}

bool CPlaceList::RenewDaylightPeriods()
{
    // The time is read once before the lock, so every city is compared against the same month.
    SYSTEMTIME local {};
    GetLocalTime(&local);
    std::lock_guard lock(m_lock);
    bool changed = false;
    for (const auto& place : m_places) {
        if (place->IsZone())
            continue;
        auto& city = static_cast<CCityPlace&>(*place);
        // A city already computed for this local year and month is skipped, so most minute ticks
        // do nothing. Example: computed for month 2, the first tick in month 3 computes it again.
        if (city.daylightYear == local.wYear && city.daylightMonth == local.wMonth)
            continue;
        const bool had = city.hasDaylight;
        const std::uint64_t start = city.daylightStart;
        const std::uint64_t end = city.daylightEnd;
        SetDaylightPeriod(city, local.wYear, local.wMonth);
        // True only when a result differs, not merely because the month moved on.
        changed = changed || had != city.hasDaylight || start != city.daylightStart || end != city.daylightEnd;
    }
    return changed;
}

void CPlaceList::ResolveAll()
{
    std::lock_guard lock(m_lock);
    // A fresh database is loaded for each resolution and freed on return; places keep copies of
    // its texts, never pointers into it.
    CTimeZoneDB db;
    const bool loaded = db.Load();
    ResolveLoaded(db, loaded);
}

void CPlaceList::ResolveLoaded(CTimeZoneDB& db, bool loaded)
{
    // Places for which ResolveByIndex gives false leave the list; the selection is then clamped,
    // since indexes may have shifted.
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
    // A place flagged by an earlier resolution, or by the names block of the file, is looked for
    // by name and never dropped.
    if (place.findByName) {
        if (place.IsZone())
            RefindZone(db, static_cast<CZonePlace&>(place));
        else
            RefindCity(db, static_cast<CCityPlace&>(place));
        return true;
    }
    return place.IsZone() ? ResolveZonePlace(db, static_cast<CZonePlace&>(place))
                          : ResolveCityPlace(db, static_cast<CCityPlace&>(place));
}

void CPlaceList::ClampSelection()
{
    const int count = int(m_places.size());
    // Example: 5 places with 7 selected gives 4; an empty list gives -1.
    m_selected = count == 0 ? -1 : std::clamp(m_selected, 0, count - 1);
}

// Finds a zone place again by its abbreviation and name, else by either alone when one
// zone bears it; otherwise it waits, unresolved, for data that holds it.
void CPlaceList::RefindZone(CTimeZoneDB& db, CZonePlace& zone)
{
    if (db.ZoneCount() == 0)
        return; // no zone file: nothing can be told, keep it
    unsigned index = 0;
    // First the first zone bearing both abbreviation and name, then a name only one zone bears,
    // then an abbreviation only one zone bears.
    if ((db.FindZone(zone.abbreviation, zone.name, index) || FindOnlyZone(db, zone.name, true, index)
         || FindOnlyZone(db, zone.abbreviation, false, index))) {
        zone.zoneIndex = WORD(index);
        if (ResolveZonePlace(db, zone)) {
            zone.findByName = false;
            return;
        }
    }
    // Not found, the place keeps its old copies and stays flagged, so SavePlaces writes its names
    // again.
    zone.resolved = false;
    zone.findByName = true;
}

// Finds a city place again by its country, region and city names, else by its name alone
// within the country (a country that gained or lost regions). A user city takes the
// country and the region found. Otherwise it waits, unresolved, for data that holds it.
void CPlaceList::RefindCity(CTimeZoneDB& db, CCityPlace& city)
{
    unsigned country = 0;
    if (db.FindCountry(city.countryName, country)) {
        WORD region = NO_REGION;
        // A city without a region name needs no region; a region name the country no longer has
        // leaves region at NO_REGION and regionFound false.
        const bool regionFound = city.regionName.empty() || db.FindRegion(city.regionName, country, region);
        if (city.kind == CCityPlace::eUserCity) {
            city.countryIndex = WORD(country);
            // A user city takes NO_REGION when its region was not found.
            city.cityRef = regionFound ? region : NO_REGION;
            if (ResolveCityPlace(db, city))
                return;
        } else {
            unsigned ordinal = 0;
            // The search by region and name needs the region found; otherwise, or when it fails,
            // only a name that one city of the country bears is taken.
            if ((regionFound && db.FindCity(city.cityName, country, region, ordinal))
                || FindOnlyCity(db, country, city.cityName, ordinal)) {
                city.countryIndex = WORD(country);
                city.cityRef = WORD(ordinal);
                if (ResolveCityPlace(db, city))
                    return;
            }
        }
    }
    city.resolved = false;
    city.findByName = true;
}

void CPlaceList::ResolveAllByName()
{
    std::lock_guard lock(m_lock);
    CTimeZoneDB db;
    if (!db.Load())
        return; // keep every place as it was
    std::erase_if(m_places, [&](const std::unique_ptr<CPlace>& place) {
        // A place whose names were never known is resolved by its indexes instead.
        if (!place->resolved && !place->findByName)
            return !ResolveByIndex(db, true, *place);
        // Every other place, resolved or waiting, is looked for again by the names it last showed;
        // none of these is removed.
        if (place->IsZone())
            RefindZone(db, static_cast<CZonePlace&>(*place));
        else
            RefindCity(db, static_cast<CCityPlace&>(*place));
        return false;
    });
    ClampSelection();
}

// A record has no length field, so ReadPlaceRecord knows where it ends only from its kind; a
// change to the layout here must be made there too.
void CPlaceList::WritePlaceRecord(CMemBuffer& out, const CPlace& place)
{
    if (place.IsZone()) {
        out.write_uchar(1);
        out.write_ushort(static_cast<const CZonePlace&>(place).zoneIndex);
        return;
    }
    const auto& city = static_cast<const CCityPlace&>(place);
    out.write_uchar(0);
    out.write_uchar(city.kind);
    out.write_ushort(city.countryIndex);
    out.write_ushort(city.cityRef);
    if (city.kind == CCityPlace::eUserCity) {
        out.write_string(city.cityName.c_str());
        out.write_short(city.utcOffset);
        out.write_float(city.latitude);
        out.write_float(city.longitude);
    }
}

std::unique_ptr<CPlace> CPlaceList::ReadPlaceRecord(CMemBuffer& in)
{
    // Any byte other than 0 is read as a zone.
    if (in.read_uchar() != 0) {
        auto zone = std::make_unique<CZonePlace>();
        zone->zoneIndex = in.read_ushort();
        return zone;
    }
    auto city = std::make_unique<CCityPlace>();
    city->kind = in.read_uchar();
    if (city->kind != CCityPlace::eUserCity && city->kind != CCityPlace::eDatabaseCity)
        return nullptr;
    city->countryIndex = in.read_ushort();
    city->cityRef = in.read_ushort();
    if (city->kind == CCityPlace::eUserCity) {
        // Earlier builds stored the name in Windows-1252.
        city->cityName = StoredTextToUtf8(in.read_string());
        city->utcOffset = in.read_short();
        city->latitude = in.read_float();
        city->longitude = in.read_float();
    }
    return city;
}

void CPlaceList::LoadPlaces()
{
    // The file is mapped read-only and both handles closed at once; the view stays valid until
    // UnmapViewOfFile.
    const std::wstring path = Device::ReadFilePath(kPlacesFile);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // The size is taken as 32 bits, and every read below stops at this length.
    const DWORD length = GetFileSize(file, nullptr);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, L"localDB");
    const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (mapping)
        CloseHandle(mapping);
    CloseHandle(file);
    if (!view)
        return;

    bool damaged = false;
    {
        std::lock_guard lock(m_lock);
        CMemBuffer buffer;
        buffer.attach(static_cast<const char*>(view), length);
        // The stored selection is not checked here; ResolveAll clamps it into the list.
        m_selected = buffer.read_int();
        const DWORD count = buffer.read_uint();
        m_places.clear();
        // The count comes from the file, so the reservation is capped at the most records its
        // bytes could hold. Example: a count of 1000000 in a 300-byte file reserves 100.
        m_places.reserve(std::min<std::size_t>(count, length / kMinRecordSize));
        for (DWORD i = 0; i < count && !buffer.overrun(); ++i) {
            std::unique_ptr<CPlace> place = ReadPlaceRecord(buffer);
            // A kind this program does not know has a record of unknown length: it and what
            // follows are refused, never read as some other place.
            if (!place)
                break;
            // A city's weather follows its record directly and must be read to reach the next
            // record.
            if (!place->IsZone())
                static_cast<CCityPlace&>(*place).weather.Load(buffer);
            if (buffer.overrun())
                break; // a record cut by the end of the file
            m_places.push_back(std::move(place));
        }
        // Damage is an overrun, fewer records than counted, or leftover bytes that are not a whole
        // names block; a file that ends right after its records has no names block and is whole.
        damaged = buffer.overrun() || m_places.size() < count
            || (buffer.currPosition() < length && !ReadNamesBlock(buffer, m_places));
        if (damaged)
            KeepDamagedCopy(Device::UserFilePath(kPlacesFile), view, length);
        // The buffer is detached before the view is unmapped, so it never refers to unmapped
        // memory.
        buffer.attach(nullptr, 0);
    }
    UnmapViewOfFile(view);
    // Resolution runs after the lock is released and the view unmapped; it takes the lock itself.
    ResolveAll();
    // A damaged file is rewritten at once with the records that were read, so the next start reads
    // a whole file.
    if (damaged)
        SavePlaces();
}

bool CPlaceList::SavePlaces()
{
    // An empty path leaves nowhere to write, and the save fails without touching any file.
    const std::wstring path = Device::UserFilePath(kPlacesFile);
    if (path.empty())
        return false;
    const std::wstring temporary = path + L".tmp";

    // The lock is held across the whole write, so the file holds one state of the list.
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
        WritePlaceRecord(record, *place);
        // Each city's weather is written straight to the file after its record, in the order
        // LoadPlaces reads it back.
        ok = WriteAll(file, record)
            && (place->IsZone() || static_cast<const CCityPlace&>(*place).weather.Save(file));
    }
    // Only flagged places get a names block; with none the file ends after the records.
    const auto waiting = std::count_if(m_places.begin(), m_places.end(), [](const auto& place) { return place->findByName; });
    if (ok && waiting > 0) {
        CMemBuffer names;
        names.write_data(kNamesTag, 4);
        names.write_uint(DWORD(waiting));
        for (std::size_t i = 0; i < m_places.size(); ++i) {
            if (m_places[i]->findByName) {
                // The place's position in this save, which is where LoadPlaces will put it.
                names.write_uint(DWORD(i));
                WriteNames(names, *m_places[i]);
            }
        }
        ok = WriteAll(file, names);
    }
    ok = ok && FlushFileBuffers(file);
    CloseHandle(file);
    // Only a complete, flushed temporary file replaces the real one; otherwise the temporary is
    // deleted and the old file stays.
    if (!ok || !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}
