/*
 * Serializes the writer's countries, regions, cities, zones and rules into the three byte layouts
 * that CTimeZoneDB loads. BuildCityFile first writes the records into a separate body buffer so
 * their positions are known. It then emits the count-prefixed index tables and appends the body,
 * shifting every body offset by the size of the tables. BuildZoneFile and BuildRulesFile write
 * their records straight into the output and scramble the whole buffer at the end, and WriteFiles
 * builds all three before it saves any.
 */
#include "CTimeZoneDBWriter.h"

#include "CMemBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Every string the files store is capped at 255 bytes; a longer one makes the calling Build method
// return false.
bool FitsString(const std::string& text)
{
    return text.size() <= 255;
}

// A blob: length byte, then the fields scrambled by themselves.
bool WriteScrambledBlob(CMemBuffer& out, CMemBuffer& blob)
{
    // The length byte is the blob's write position cast to one byte. The combined check on the two
    // country codes, and the city blob of one short and two floats, keep it within a byte. The
    // same length is also the argument passed to XOR.
    const auto length = static_cast<unsigned char>(blob.currPosition());
    blob.XOR(length);
    return out.write_uchar(length) && out.write_data(blob.dataPtr(), length);
}

bool Save(CMemBuffer& buffer, const std::wstring& path)
{
    return buffer.save_buffer(path.c_str(), int(buffer.currPosition()));
}

}

bool CTimeZoneDBWriter::BuildCityFile(CMemBuffer& out) const
{
    // The country count is written as a 16-bit value, and the region index 0xFFFF is reserved for
    // NO_REGION, so at most 0xFFFE regions fit.
    if (countries.size() > 0xFFFF || regions.size() >= NO_REGION)
        return false;

    // Records first, at offsets relative to the end of the index tables.
    CMemBuffer body;
    std::vector<DWORD> nameOffsets;
    std::vector<DWORD> citiesOffsets(countries.size(), 0);
    std::vector<DWORD> regionOffsets;
    for (const CountryInfo& country : countries) {
        // The blob's length is stored in one byte; the check allows the two codes plus two bytes
        // more.
        if (!FitsString(country.name) || country.countryCode.size() + country.phoneCode.size() + 2 > 255)
            return false;
        nameOffsets.push_back(DWORD(body.currPosition()));
        body.write_string(country.name.c_str());
        CMemBuffer blob;
        blob.write_string(country.countryCode.c_str());
        blob.write_string(country.phoneCode.c_str());
        WriteScrambledBlob(body, blob);
    }
    for (const RegionInfo& region : regions) {
        if (!FitsString(region.name) || !FitsString(region.heading))
            return false;
        regionOffsets.push_back(DWORD(body.currPosition()));
        body.write_ushort(region.countryIndex);
        body.write_string(region.heading.c_str());
        body.write_string(region.name.c_str());
    }
    // One pass over all cities per country keeps each country's cities contiguous and in their
    // given order. A country with none still gets the offset where the next group, or the body,
    // ends.
    for (std::size_t c = 0; c < countries.size(); ++c) {
        citiesOffsets[c] = DWORD(body.currPosition());
        for (const CityInfo& city : cities) {
            if (city.countryIndex != c)
                continue;
            if (!FitsString(city.name))
                return false;
            body.write_ushort(city.countryIndex);
            body.write_ushort(city.regionIndex);
            CMemBuffer blob;
            blob.write_short(city.utcOffset);
            blob.write_float(city.latitude);
            blob.write_float(city.longitude);
            WriteScrambledBlob(body, blob);
            body.write_uchar(city.capital ? 1 : 0);
            body.write_string(city.name.c_str());
        }
    }

    // Size of the index tables: a 2-byte country count, 10 bytes per country (two offsets and a
    // spare word), a 2-byte region count and 4 bytes per region. For example, 3 countries and 2
    // regions give 2+30+2+8 = 42, so a record at body offset 0 lands at file offset 42.
    const DWORD tables = DWORD(2 + 10 * countries.size() + 2 + 4 * regions.size());
    out.write_ushort(static_cast<unsigned short>(countries.size()));
    for (std::size_t c = 0; c < countries.size(); ++c) {
        out.write_uint(tables + nameOffsets[c]);
        out.write_uint(tables + citiesOffsets[c]);
        out.write_ushort(0);
    }
    out.write_ushort(static_cast<unsigned short>(regions.size()));
    for (DWORD offset : regionOffsets)
        out.write_uint(tables + offset);
    return out.write_data(body.dataPtr(), unsigned(body.currPosition()));
}

bool CTimeZoneDBWriter::BuildZoneFile(CMemBuffer& out) const
{
    out.write_uint(DWORD(zones.size()));
    for (const ZoneInfo& zone : zones) {
        if (!FitsString(zone.abbreviation) || !FitsString(zone.name) || !FitsString(zone.region))
            return false;
        out.write_string(zone.abbreviation.c_str());
        out.write_string(zone.name.c_str());
        out.write_string(zone.region.c_str());
        out.write_short(zone.utcOffset);
    }
    // Scrambles the whole file at once, with its total size as the XOR argument, after every
    // record has been written.
    out.XOR(out.currPosition());
    return true;
}

bool CTimeZoneDBWriter::BuildRulesFile(CMemBuffer& out) const
{
    out.write_uint(DWORD(rules.size()));
    for (const DaylightRule& rule : rules) {
        if (!FitsString(rule.cityName) || !FitsString(rule.startText) || !FitsString(rule.endText))
            return false;
        out.write_uchar(rule.kind);
        // Only city rules store a name and only region rules a counted list of region indexes. Any
        // other kind writes neither, and the record format then treats it as a whole-country rule.
        if (rule.kind == DaylightRule::eCity) {
            out.write_string(rule.cityName.c_str());
        } else if (rule.kind == DaylightRule::eRegions) {
            out.write_uint(DWORD(rule.regions.size()));
            for (WORD region : rule.regions)
                out.write_ushort(region);
        }
        out.write_ushort(rule.countryIndex);
        out.write_string(rule.startText.c_str());
        out.write_string(rule.endText.c_str());
    }
    out.XOR(out.currPosition());
    return true;
}

bool CTimeZoneDBWriter::WriteFiles(const std::wstring& folder) const
{
    CMemBuffer city;
    CMemBuffer zone;
    CMemBuffer rule;
    // All three files are built before any is saved, so a record that breaks the limits writes no
    // file. A failed save leaves the files saved before it in place.
    return BuildCityFile(city) && BuildZoneFile(zone) && BuildRulesFile(rule)
        && Save(city, folder + L"TimezoneDB50_C.dat")
        && Save(zone, folder + L"TimezoneDB50_Z.dat")
        && Save(rule, folder + L"daylightRules50.dat");
}
