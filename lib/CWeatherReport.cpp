/*
 * Maps the weather service's condition and wind-direction names to their enum codes, and writes
 * and reads a CWeatherReport as the 75-byte place-list record. Save and Load visit the same fields
 * in the same order and with the same widths, so a change to one must be made to the other.
 */
#include "CWeatherReport.h"

#include "CMemBuffer.h"

#include "platform/Files.h"

#include <cstring>

namespace {

// Kept in eCondition order, so a name's index is its code; the 19 names make the not-found result
// 19, which is eConditionUnknown.
const char* const kConditions[] = { "chanceflurries", "chancerain", "chancesleet", "chancesnow",
                                    "chancetstorms", "clear", "cloudy", "flurries", "fog", "hazy",
                                    "mostlycloudy", "mostlysunny", "partlycloudy", "partlysunny", "rain",
                                    "sleet", "snow", "sunny", "tstorms" };
// In eWindDirection order; the 17 names make the not-found result 17, which is eDirectionUnknown.
const char* const kDirections[] = { "North", "NNE", "NE", "ENE", "East", "ESE", "SE", "SSE", "South",
                                    "SSW", "SW", "WSW", "West", "WNW", "NW", "NNW", "Variable" };

// Case-sensitive linear search: "Cloudy" or a null name gives N.
template<std::size_t N>
BYTE IndexOf(const char* name, const char* const (&names)[N])
{
    for (std::size_t i = 0; name && i < N; ++i) {
        if (std::strcmp(name, names[i]) == 0)
            return BYTE(i);
    }
    return BYTE(N);
}

}

BYTE CondToEnum(const char* name)
{
    return IndexOf(name, kConditions);
}

BYTE DirToEnum(const char* name)
{
    return IndexOf(name, kDirections);
}

// 4+4+4+1+1+1+1+2+1 = 19 bytes of current conditions plus seven days of 1+1+1+1+4 = 8 bytes each
// makes kRecordSize 75, the byte count the write below takes from the block.
bool CWeatherReport::Save(HANDLE file) const
{
    CMemBuffer record;
    record.write_int(time);
    record.write_float(latitude);
    record.write_float(longitude);
    record.write_char(char(temperature));
    record.write_uchar(condition);
    record.write_uchar(windSpeed);
    record.write_uchar(windDirection);
    record.write_ushort(pressure);
    record.write_uchar(humidity);
    for (const CWeatherEntry& day : days) {
        record.write_bool(day.valid);
        record.write_char(char(day.high));
        record.write_char(char(day.low));
        record.write_uchar(day.condition);
        record.write_int(day.time);
    }
    DWORD written = 0;
    return WriteFile(file, record.dataPtr(), kRecordSize, &written, nullptr) && written == kRecordSize;
}

void CWeatherReport::Load(CMemBuffer& buffer)
{
    time = buffer.read_int();
    latitude = buffer.read_float();
    longitude = buffer.read_float();
    temperature = std::int8_t(buffer.read_char());
    condition = buffer.read_uchar();
    windSpeed = buffer.read_uchar();
    windDirection = buffer.read_uchar();
    pressure = buffer.read_ushort();
    humidity = buffer.read_uchar();
    for (CWeatherEntry& day : days) {
        day.valid = buffer.read_bool();
        day.high = std::int8_t(buffer.read_char());
        day.low = std::int8_t(buffer.read_char());
        day.condition = buffer.read_uchar();
        day.time = buffer.read_int();
    }
}
