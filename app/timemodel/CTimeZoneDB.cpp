/*
 * Reads the time-zone database: a memory-mapped city file read through one shared cursor, and rule
 * and zone files loaded whole into memory. Load maps the city file and reads its country and
 * region offset tables; lookups then move the cursor to those offsets. A country's cities are
 * stored one after another and walked in order by BeginCities and NextCity, so a city is addressed
 * by its ordinal within its country. A call that moves the cursor elsewhere ends a walk, except
 * GetRegion, which puts the cursor back.
 */
#include "CTimeZoneDB.h"

#include "platform/Files.h"
#include "platform/Module.h"

#include "VersionFile.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kCityFile = L"data/TimezoneDB50_C.dat";
constexpr const wchar_t* kZoneFile = L"data/TimezoneDB50_Z.dat";
constexpr const wchar_t* kRulesFile = L"data/daylightRules50.dat";

// Reads a blob (length byte n, then n scrambled bytes) at the cursor into `out`,
// unscrambled and rewound. False when the blob is cut by the end of the file.
bool ReadScrambledBlob(CMemBuffer& cursor, CMemBuffer& out)
{
    // The length is one byte, so at most 255 bytes are read and the local array always holds them.
    const unsigned char length = cursor.read_uchar();
    unsigned char bytes[255];
    if (!cursor.read_data(bytes, length) || cursor.overrun())
        return false;
    out.write_data(bytes, length);
    out.XOR(length);
    out.set_offset(0);
    return true;
}

// Loads a whole-file-scrambled file and unscrambles it.
bool LoadScrambled(const std::wstring& path, CMemBuffer& buffer)
{
    // Fails on an empty path or a file that cannot be loaded; the caller then keeps its table
    // empty.
    if (path.empty() || !buffer.load_buffer(path.c_str()))
        return false;
    buffer.XOR(buffer.bufferSize());
    buffer.set_offset(0);
    return true;
}

// A count read from a file bounds nothing: reserve no more than the bytes could hold.
std::size_t SaneReserve(std::size_t count, const CMemBuffer& buffer, std::size_t minRecordSize)
{
    // Example: a count of 60000 with 40 bytes left and 10-byte entries reserves 4. The loops still
    // stop on overrun, so this only bounds the allocation.
    return std::min(count, (buffer.bufferSize() - buffer.currPosition()) / minRecordSize);
}

}

CTimeZoneDB::CTimeZoneDB() = default;

CTimeZoneDB::~CTimeZoneDB()
{
    Unload();
}

// The cursor is detached before the view is unmapped; every Load starts here, so a failed load
// leaves an empty database rather than a mix of old and new.
void CTimeZoneDB::Unload()
{
    m_countries.clear();
    m_regionOffsets.clear();
    m_cursor.attach(nullptr, 0);
    if (m_cityView) {
        UnmapViewOfFile(m_cityView);
        m_cityView = nullptr;
    }
    m_walking = false;
    m_rules.clear();
    m_zones.clear();
}

bool CTimeZoneDB::Load()
{
    RetireStaleUserData();
    const std::wstring cities = Device::ReadFilePath(kCityFile);
    if (cities.empty()) { // a program folder too deep for the path limit
        Unload();
        return false;
    }
    return Load(cities, Device::ReadFilePath(kZoneFile), Device::ReadFilePath(kRulesFile));
}

bool CTimeZoneDB::Load(const std::wstring& cityFile, const std::wstring& zoneFile, const std::wstring& rulesFile)
{
    Unload();
    // An empty city path skips the cities and still loads rules and zones; only a city file that
    // cannot be mapped fails the load. Missing rule or zone files leave those tables empty, which
    // callers see through ZoneCount.
    if (!cityFile.empty() && !MapCities(cityFile))
        return false;
    LoadRules(rulesFile);
    LoadZones(zoneFile);
    return true;
}

bool CTimeZoneDB::MapCities(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD length = GetFileSize(file, &high);
    // A file whose length needs more than 32 bits is refused rather than mapped in part.
    HANDLE mapping = length != INVALID_FILE_SIZE && high == 0
        ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, L"timezoneDB")
        : nullptr;
    m_cityView = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    // Both handles can be closed once the view exists; the view keeps the file mapped until
    // Unload.
    if (mapping)
        CloseHandle(mapping);
    CloseHandle(file);
    if (!m_cityView)
        return false;

    m_cursor.attach(static_cast<const char*>(m_cityView), length);
    if (!ReadIndexTables()) {
        Unload();
        return false;
    }
    return true;
}

bool CTimeZoneDB::ReadIndexTables()
{
    // Layout: a 16-bit country count, 10 bytes per country (name offset, cities offset, a spare
    // 16-bit field), then a 16-bit region count and a 32-bit offset per region. Any overrun fails
    // the whole load.
    m_cursor.set_offset(0);
    const WORD countryCount = m_cursor.read_ushort();
    m_countries.reserve(SaneReserve(countryCount, m_cursor, 10));
    for (unsigned i = 0; i < countryCount && !m_cursor.overrun(); ++i) {
        CountryEntry entry {};
        entry.nameOffset = m_cursor.read_uint();
        entry.citiesOffset = m_cursor.read_uint();
        entry.spare = m_cursor.read_ushort();
        m_countries.push_back(entry);
    }
    const WORD regionCount = m_cursor.read_ushort();
    m_regionOffsets.reserve(SaneReserve(regionCount, m_cursor, 4));
    for (unsigned i = 0; i < regionCount && !m_cursor.overrun(); ++i)
        m_regionOffsets.push_back(m_cursor.read_uint());
    return !m_cursor.overrun();
}

void CTimeZoneDB::LoadRules(const std::wstring& path)
{
    CMemBuffer buffer;
    if (!LoadScrambled(path, buffer))
        return;
    // Each rule is a kind byte, a city name or a region list by kind, then a country index and the
    // start and end texts. Rules stay in file order, and MatchDaylightRule takes the first that
    // matches.
    const DWORD count = buffer.read_uint();
    m_rules.reserve(SaneReserve(count, buffer, 6));
    for (DWORD i = 0; i < count && !buffer.overrun(); ++i) {
        DaylightRule rule;
        rule.kind = buffer.read_uchar();
        if (rule.kind == DaylightRule::eCity) {
            rule.cityName = buffer.read_string();
        } else if (rule.kind == DaylightRule::eRegions) {
            const DWORD regionCount = buffer.read_uint();
            rule.regions.reserve(SaneReserve(regionCount, buffer, 2));
            for (DWORD r = 0; r < regionCount && !buffer.overrun(); ++r)
                rule.regions.push_back(buffer.read_ushort());
        }
        rule.countryIndex = buffer.read_ushort();
        rule.startText = buffer.read_string();
        rule.endText = buffer.read_string();
        if (buffer.overrun())
            break; // a rule cut by the end of the file is dropped
        m_rules.push_back(std::move(rule));
    }
}

void CTimeZoneDB::LoadZones(const std::wstring& path)
{
    CMemBuffer buffer;
    if (!LoadScrambled(path, buffer))
        return;
    const DWORD count = buffer.read_uint();
    m_zones.reserve(SaneReserve(count, buffer, 5));
    // A zone's position in m_zones is the zone index that places store; reading stops at the first
    // cut record.
    for (DWORD i = 0; i < count && !buffer.overrun(); ++i) {
        ZoneInfo zone;
        zone.abbreviation = buffer.read_string();
        zone.name = buffer.read_string();
        zone.region = buffer.read_string();
        zone.utcOffset = buffer.read_short();
        if (buffer.overrun())
            break;
        m_zones.push_back(std::move(zone));
    }
}

std::string CTimeZoneDB::GetCountryName(unsigned country)
{
    // Moving the cursor ends any city walk, since the walk depends on the cursor's position.
    m_walking = false;
    if (country >= m_countries.size())
        return {};
    m_cursor.set_offset(m_countries[country].nameOffset);
    std::string name = m_cursor.read_string();
    return name;
}

bool CTimeZoneDB::FindCountry(std::string_view name, unsigned& country)
{
    for (unsigned i = 0; i < m_countries.size(); ++i) {
        // The overrun check rejects a name cut by the end of the file even when it compares equal;
        // the first country with the name wins.
        if (GetCountryName(i) == name && !m_cursor.overrun()) {
            country = i;
            return true;
        }
    }
    return false;
}

bool CTimeZoneDB::GetCountryInfo(unsigned country, CountryInfo& info)
{
    m_walking = false;
    if (country >= m_countries.size())
        return false;
    m_cursor.set_offset(m_countries[country].nameOffset);
    CountryInfo result;
    result.name = m_cursor.read_string();
    // A country record is its name followed by a blob holding the country code and then the phone
    // code.
    CMemBuffer blob;
    if (!ReadScrambledBlob(m_cursor, blob))
        return false;
    result.countryCode = blob.read_string();
    result.phoneCode = blob.read_string();
    info = std::move(result);
    return true;
}

void CTimeZoneDB::BeginCities(unsigned country)
{
    // An unknown country opens no walk, so NextCity gives false at once.
    m_walking = country < m_countries.size();
    if (!m_walking)
        return;
    m_currentCountry = WORD(country);
    m_cursor.set_offset(m_countries[country].citiesOffset);
}

bool CTimeZoneDB::NextCity(std::string& name, WORD& regionIndex, bool& capital)
{
    if (!m_walking)
        return false;
    // A city record is its country index, region index, a blob (length byte and bytes, skipped
    // here), a capital byte and its name. The first record of another country, or the end of the
    // file, ends the walk.
    const WORD countryIndex = m_cursor.read_ushort();
    if (m_cursor.overrun() || countryIndex != m_currentCountry) {
        m_walking = false;
        return false;
    }
    const WORD region = m_cursor.read_ushort();
    m_cursor.skip(m_cursor.read_uchar());
    const bool isCapital = m_cursor.read_uchar() != 0;
    std::string cityName = m_cursor.read_string();
    if (m_cursor.overrun()) {
        m_walking = false;
        return false;
    }
    name = std::move(cityName);
    regionIndex = region;
    capital = isCapital;
    return true;
}

bool CTimeZoneDB::SkipCity()
{
    // Skips the two indexes (4 bytes), the blob by its length byte, the capital byte and the name
    // by its length byte; the length bytes must be read to know how far to skip.
    m_cursor.skip(4);
    m_cursor.skip(m_cursor.read_uchar());
    m_cursor.skip(1);
    m_cursor.skip(m_cursor.read_uchar());
    return !m_cursor.overrun();
}

bool CTimeZoneDB::GetCity(unsigned country, unsigned ordinal, CityInfo& city)
{
    BeginCities(country);
    if (!m_walking)
        return false;
    // The walk is opened only to place the cursor; records are stepped over with SkipCity.
    // Example: ordinal 2 skips two records and reads the third.
    m_walking = false;
    for (unsigned k = 0; k < ordinal; ++k) {
        if (!SkipCity())
            return false;
    }
    CityInfo result;
    result.countryIndex = m_cursor.read_ushort();
    result.regionIndex = m_cursor.read_ushort();
    // An ordinal past the country's list would land on another country's city.
    if (m_cursor.overrun() || result.countryIndex != country)
        return false;
    CMemBuffer blob;
    if (!ReadScrambledBlob(m_cursor, blob))
        return false;
    result.utcOffset = blob.read_short();
    result.latitude = blob.read_float();
    result.longitude = blob.read_float();
    result.capital = m_cursor.read_uchar() != 0;
    result.name = m_cursor.read_string();
    if (m_cursor.overrun())
        return false;
    city = std::move(result);
    return true;
}

bool CTimeZoneDB::FindCity(std::string_view name, unsigned country, WORD region, unsigned& ordinal)
{
    // Ordinals count every city of the country, not only those of the region, so the result can be
    // given to GetCity.
    BeginCities(country);
    std::string cityName;
    WORD cityRegion = NO_REGION;
    bool capital = false;
    for (unsigned count = 0; NextCity(cityName, cityRegion, capital); ++count) {
        if (cityRegion == region && cityName == name) {
            m_walking = false;
            ordinal = count;
            return true;
        }
    }
    return false;
}

bool CTimeZoneDB::GetRegion(unsigned region, RegionInfo& info)
{
    // NO_REGION succeeds and leaves info untouched, so the caller keeps whatever it held.
    if (region == NO_REGION)
        return true;
    if (region >= m_regionOffsets.size())
        return false;
    // The cursor is put back afterwards, so a region can be read in the middle of a city walk.
    const unsigned long saved = m_cursor.currPosition();
    m_cursor.set_offset(m_regionOffsets[region]);
    RegionInfo result;
    result.countryIndex = m_cursor.read_ushort();
    result.heading = m_cursor.read_string();
    result.name = m_cursor.read_string();
    const bool whole = !m_cursor.overrun();
    m_cursor.set_offset(saved);
    if (whole)
        info = std::move(result);
    return whole;
}

bool CTimeZoneDB::FindRegion(std::string_view name, unsigned country, WORD& region)
{
    // Linear over the regions of all countries; the first region of the given country with exactly
    // this name counts.
    for (unsigned i = 0; i < m_regionOffsets.size(); ++i) {
        RegionInfo info;
        if (GetRegion(i, info) && info.countryIndex == country && info.name == name) {
            region = WORD(i);
            return true;
        }
    }
    return false;
}

const ZoneInfo* CTimeZoneDB::GetZone(unsigned zone) const
{
    return zone < m_zones.size() ? &m_zones[zone] : nullptr;
}

bool CTimeZoneDB::FindZone(std::string_view abbreviation, std::string_view name, unsigned& zone) const
{
    // Returns the first zone bearing both texts; unlike FindOnlyZone it does not check that only
    // one does.
    for (unsigned i = 0; i < m_zones.size(); ++i) {
        if (m_zones[i].abbreviation == abbreviation && m_zones[i].name == name) {
            zone = i;
            return true;
        }
    }
    return false;
}

const DaylightRule* CTimeZoneDB::MatchDaylightRule(unsigned country, WORD regionKey, std::string_view cityName) const
{
    // Rules are tried in file order and the first match is returned. A city rule needs the exact
    // city name, a region rule needs regionKey in its list, and a rule of any other kind covers
    // the whole country. Example: a region rule for region 3 followed by a country rule gives
    // region 3 the first and every other region the second.
    for (const DaylightRule& rule : m_rules) {
        if (rule.countryIndex != country)
            continue;
        switch (rule.kind) {
        case DaylightRule::eCity:
            if (rule.cityName == cityName)
                return &rule;
            break;
        case DaylightRule::eRegions:
            if (std::find(rule.regions.begin(), rule.regions.end(), regionKey) != rule.regions.end())
                return &rule;
            break;
        default:
            return &rule;
        }
    }
    return nullptr;
}

bool CTimeZoneDB::FindDaylightRule(unsigned country, WORD regionKey, std::string_view cityName,
                                   std::string& startText, std::string& endText) const
{
    const DaylightRule* rule = MatchDaylightRule(country, regionKey, cityName);
    // No rule, or a matched rule without daylight, gives false and leaves the texts as they were;
    // ResolveCityPlace then clears them.
    if (!rule || !rule->HasDaylight())
        return false;
    startText = rule->startText;
    endText = rule->endText;
    return true;
}
