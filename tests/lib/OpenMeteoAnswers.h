#pragma once
// Answers of the open weather source's forecast endpoint, written after its documented
// format (current=…, daily=…, timeformat=unixtime, °C, km/h, timezone=auto): a clear
// summer day in Stockholm and variants of it.

#include <string>

// 2026-06-12 13:00 in Stockholm (UTC+2); the days start at the grid point's local midnight.
inline const std::string kClearDay = R"({"latitude":59.34,"longitude":18.06,"generationtime_ms":0.0541,)"
    R"("utc_offset_seconds":7200,"timezone":"Europe/Stockholm","timezone_abbreviation":"CEST","elevation":24.0,)"
    R"("current_units":{"time":"unixtime","interval":"seconds","temperature_2m":"°C","relative_humidity_2m":"%",)"
    R"("weather_code":"wmo code","pressure_msl":"hPa","wind_speed_10m":"km/h","wind_direction_10m":"°"},)"
    R"("current":{"time":1781262000,"interval":900,"temperature_2m":21.6,"relative_humidity_2m":48,)"
    R"("weather_code":0,"pressure_msl":1021.3,"wind_speed_10m":11.5,"wind_direction_10m":236},)"
    R"("daily_units":{"time":"unixtime","weather_code":"wmo code","temperature_2m_max":"°C","temperature_2m_min":"°C"},)"
    R"("daily":{"time":[1781215200,1781301600,1781388000,1781474400,1781560800,1781647200,1781733600],)"
    R"("weather_code":[0,1,2,3,61,80,95],)"
    R"("temperature_2m_max":[23.4,22.1,19.8,17.5,14.2,16.9,24.5],)"
    R"("temperature_2m_min":[12.5,13.0,11.2,10.4,9.8,9.1,14.9]}})";

// The clear day with one part replaced: `from` (its first occurrence) becomes `to`.
inline std::string ClearDayWith(const std::string& from, const std::string& to)
{
    std::string answer = kClearDay;
    const std::size_t at = answer.find(from);
    if (at != std::string::npos)
        answer.replace(at, from.size(), to);
    return answer;
}

// The clear day with another "current" object.
inline std::string ClearDayNow(const std::string& current)
{
    const std::size_t begin = kClearDay.find(R"("current":{)") + 10;
    const std::size_t end = kClearDay.find('}', begin) + 1;
    return kClearDay.substr(0, begin) + current + kClearDay.substr(end);
}
