#pragma once
// One place's weather: the current conditions at an observing station and up to seven
// forecast days, as the weather service sends them. Stored in the place list file as a
// fixed 75-byte record.

#include "platform/Types.h"

#include <cstdint>

class CMemBuffer;

// Condition codes, from the service's condition or icon names.
enum eCondition : BYTE {
    eChanceFlurries, eChanceRain, eChanceSleet, eChanceSnow, eChanceTStorms, eClear, eCloudy,
    eFlurries, eFog, eHazy, eMostlyCloudy, eMostlySunny, ePartlyCloudy, ePartlySunny, eRain,
    eSleet, eSnow, eSunny, eTStorms, eConditionUnknown
};

// Wind directions, from the service's direction names.
enum eWindDirection : BYTE {
    eNorth, eNNE, eNE, eENE, eEast, eESE, eSE, eSSE, eSouth, eSSW, eSW, eWSW, eWest, eWNW, eNW,
    eNNW, eVariable, eDirectionUnknown
};

// "partlycloudy" -> ePartlyCloudy; any other text -> eConditionUnknown.
BYTE CondToEnum(const char* name);
// "SSW" -> eSSW, "Variable" -> eVariable; any other text -> eDirectionUnknown.
BYTE DirToEnum(const char* name);

// One forecast day.
class CWeatherEntry {
public:
    CWeatherEntry() = default;

    bool valid { false };        // the day was present in the last answer
    std::int8_t high { 0 };
    std::int8_t low { 0 };
    BYTE condition { 0 };        // eCondition
    std::int32_t time { 0 };     // the service's time stamp, seconds
};

class CWeatherReport {
public:
    static constexpr unsigned kDays = 7;
    static constexpr unsigned kRecordSize = 75;

    CWeatherReport() = default;

    // Writes the 75-byte record at the file's current position. False when the file took
    // fewer bytes (the place list then keeps its old file).
    bool Save(HANDLE file) const;
    // Reads the 75-byte record at the buffer's cursor; a record cut by the end of the
    // buffer reads as zeros from there on.
    void Load(CMemBuffer& buffer);

    std::int32_t time { 0 };     // observation time stamp, seconds; 0: no report
    float latitude { 0 };        // of the observing station
    float longitude { 0 };
    std::int8_t temperature { 0 };
    BYTE condition { 0 };        // eCondition
    BYTE windSpeed { 0 };
    BYTE windDirection { 0 };    // eWindDirection
    WORD pressure { 0 };
    BYTE humidity { 0 };         // percent
    CWeatherEntry days[kDays];
};
