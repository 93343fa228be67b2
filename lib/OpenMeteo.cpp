#include "OpenMeteo.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

using nlohmann::json;

// The answer is three levels deep; anything much deeper is not an answer.
constexpr int kMaxDepth = 8;
// The screen shows the weekday of a day's time stamp in the place's local time: midday
// keeps that weekday right even where the place's offset and the grid point's differ.
constexpr std::int64_t kMidday = 12 * 3600;

struct WmoRow {
    int code;
    BYTE condition;
};

// Every code the source sends, each group to the condition whose shown text and icon come
// nearest. Partly cloudy goes to "partlysunny", whose text says so ("partlycloudy" reads as
// scattered storms); showers go to rain and snow, as the "flurries" conditions say showers
// beside a snow icon.
constexpr WmoRow kWmoCodes[] = {
    { 0, eClear },                                      // clear sky
    { 1, eMostlySunny },                                // mainly clear
    { 2, ePartlySunny },                                // partly cloudy
    { 3, eCloudy },                                     // overcast
    { 45, eFog }, { 48, eFog },                         // fog, rime fog
    { 51, eRain }, { 53, eRain }, { 55, eRain },        // drizzle
    { 56, eSleet }, { 57, eSleet },                     // freezing drizzle
    { 61, eRain }, { 63, eRain }, { 65, eRain },        // rain
    { 66, eSleet }, { 67, eSleet },                     // freezing rain
    { 71, eSnow }, { 73, eSnow }, { 75, eSnow },        // snow fall
    { 77, eSnow },                                      // snow grains
    { 80, eRain }, { 81, eRain }, { 82, eRain },        // rain showers
    { 85, eSnow }, { 86, eSnow },                       // snow showers
    { 95, eTStorms }, { 96, eTStorms }, { 99, eTStorms }, // thunderstorm, with hail
};

// Brackets nested deeper than `limit` outside strings; the parser is not asked to build such
// a tree.
bool TooDeep(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// A finite number; nothing for any other kind of value.
std::optional<double> Number(const json& value)
{
    if (!value.is_number())
        return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// A rounded number clamped into [low, high].
template<typename T>
std::optional<T> Clamped(const json& value, double low, double high)
{
    const std::optional<double> number = Number(value);
    if (!number)
        return std::nullopt;
    return T(std::lround(std::clamp(*number, low, high)));
}

// A whole number of seconds after 1970 that, moved by `shift`, still fits the record.
std::optional<std::int32_t> Stamp(const json& value, std::int64_t shift = 0)
{
    if (!value.is_number_integer())
        return std::nullopt;
    const std::int64_t seconds = value.get<std::int64_t>();
    if (seconds <= 0 || seconds > INT32_MAX - shift)
        return std::nullopt;
    return std::int32_t(seconds + shift);
}

std::optional<BYTE> Condition(const json& value)
{
    if (!value.is_number_integer())
        return std::nullopt;
    return WmoToCondition(value.get<long long>());
}

// The member of that name; a null value when there is none or `object` is no object.
const json& MemberOrNull(const json& object, const char* name)
{
    static const json null;
    if (!object.is_object())
        return null;
    const auto found = object.find(name);
    return found == object.end() ? null : *found;
}

bool ReadCurrent(const json& answer, CWeatherReport& report)
{
    const json& now = MemberOrNull(answer, "current");
    const auto latitude = Number(MemberOrNull(answer, "latitude"));
    const auto longitude = Number(MemberOrNull(answer, "longitude"));
    const auto time = Stamp(MemberOrNull(now, "time"));
    const auto temperature = Clamped<std::int8_t>(MemberOrNull(now, "temperature_2m"), INT8_MIN, INT8_MAX);
    const auto condition = Condition(MemberOrNull(now, "weather_code"));
    const auto speed = Clamped<BYTE>(MemberOrNull(now, "wind_speed_10m"), 0, UINT8_MAX);
    const auto degrees = Number(MemberOrNull(now, "wind_direction_10m"));
    const auto pressure = Clamped<WORD>(MemberOrNull(now, "pressure_msl"), 0, UINT16_MAX);
    const auto humidity = Clamped<BYTE>(MemberOrNull(now, "relative_humidity_2m"), 0, 100);
    if (!latitude || std::fabs(*latitude) > 90 || !longitude || std::fabs(*longitude) > 180 || !time
        || !temperature || !condition || !speed || !degrees || !pressure || !humidity)
        return false;
    report.time = *time;
    report.latitude = float(*latitude);
    report.longitude = float(*longitude);
    report.temperature = *temperature;
    report.condition = *condition;
    report.windSpeed = *speed;
    report.windDirection = DegreesToDirection(*degrees, *speed);
    report.pressure = *pressure;
    report.humidity = *humidity;
    return true;
}

// The four daily arrays, all of one length from 1 on; days past the seventh are dropped. A
// null inside them (the source has no value there) leaves that day out.
bool ReadDays(const json& answer, CWeatherReport& report)
{
    const json& daily = MemberOrNull(answer, "daily");
    const json& times = MemberOrNull(daily, "time");
    const json& codes = MemberOrNull(daily, "weather_code");
    const json& highs = MemberOrNull(daily, "temperature_2m_max");
    const json& lows = MemberOrNull(daily, "temperature_2m_min");
    for (const json* array : { &times, &codes, &highs, &lows }) {
        if (!array->is_array() || array->empty() || array->size() != times.size())
            return false;
    }
    const std::size_t count = std::min<std::size_t>(times.size(), CWeatherReport::kDays);
    for (std::size_t k = 0; k < count; ++k) {
        if (times[k].is_null() || codes[k].is_null() || highs[k].is_null() || lows[k].is_null())
            continue;
        const auto time = Stamp(times[k], kMidday);
        const auto condition = Condition(codes[k]);
        const auto high = Clamped<std::int8_t>(highs[k], INT8_MIN, INT8_MAX);
        const auto low = Clamped<std::int8_t>(lows[k], INT8_MIN, INT8_MAX);
        if (!time || !condition || !high || !low)
            return false;
        CWeatherEntry& day = report.days[k];
        day.valid = true;
        day.time = *time;
        day.condition = *condition;
        day.high = *high;
        day.low = *low;
    }
    return true;
}

}

BYTE WmoToCondition(long long code)
{
    for (const WmoRow& row : kWmoCodes) {
        if (row.code == code)
            return row.condition;
    }
    return eConditionUnknown;
}

BYTE DegreesToDirection(double degrees, BYTE speed)
{
    if (speed == 0)
        return eVariable;
    if (!std::isfinite(degrees))
        return eDirectionUnknown;
    double from = std::fmod(degrees, 360.0);
    if (from < 0)
        from += 360.0;
    return BYTE(int(from / 22.5 + 0.5) % 16);
}

bool ParseOpenMeteo(std::string_view answer, CWeatherReport& report)
{
    if (TooDeep(answer, kMaxDepth))
        return false;
    const json document = json::parse(answer.begin(), answer.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return false;
    CWeatherReport fresh;
    if (!ReadCurrent(document, fresh) || !ReadDays(document, fresh))
        return false;
    report = fresh;
    return true;
}
