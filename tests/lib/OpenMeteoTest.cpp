/*
 * Checks how Open-Meteo forecast answers are turned into a CWeatherReport. WmoToCondition maps
 * weather codes to the program's condition bytes, and DegreesToDirection turns bearings into
 * compass codes. ParseOpenMeteo fills the current values and the seven daily entries. Test answers
 * come from OpenMeteoAnswers.h: either kClearDay itself, or variants built by ClearDayNow, which
 * takes the text of the current block, and ClearDayWith, which swaps one piece of text for
 * another. Every table-driven test streams the failing row's key into the message or a
 * SCOPED_TRACE, and the last test pins that a rejected answer leaves the report's earlier contents
 * untouched.
 */
#include "OpenMeteo.h"
#include "OpenMeteoAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Codes are long long, so values far outside any byte, such as 1 << 40, reach the mapping intact.
// Any code not listed as known, negatives included, must give eConditionUnknown rather than a
// neighbouring group's condition.
TEST(OpenMeteoMapping, WmoCodesToConditions)
{
    const struct {
        long long code;
        BYTE condition;
    } rows[] = {
        { 0, eClear }, { 1, eMostlySunny }, { 2, ePartlySunny }, { 3, eCloudy },
        { 45, eFog }, { 48, eFog },
        { 51, eRain }, { 53, eRain }, { 55, eRain }, { 61, eRain }, { 63, eRain }, { 65, eRain },
        { 80, eRain }, { 81, eRain }, { 82, eRain },
        { 56, eSleet }, { 57, eSleet }, { 66, eSleet }, { 67, eSleet },
        { 71, eSnow }, { 73, eSnow }, { 75, eSnow }, { 77, eSnow }, { 85, eSnow }, { 86, eSnow },
        { 95, eTStorms }, { 96, eTStorms }, { 99, eTStorms },
        // Codes the source does not send, gaps inside a group among them.
        { 4, eConditionUnknown }, { 52, eConditionUnknown }, { 98, eConditionUnknown },
        { -1, eConditionUnknown }, { 100, eConditionUnknown }, { 1LL << 40, eConditionUnknown },
    };
    // Streaming row.code names the failing code, since the assertion alone would print only the
    // two condition bytes.
    for (const auto& row : rows)
        EXPECT_EQ(WmoToCondition(row.code), row.condition) << row.code;
}

// The expected codes fit sectors of 22.5 degrees centred on each point, so a boundary lies at
// 11.25. Thus 11.2 is still north while 11.25 is NNE, and 348.75 wraps back to north. Bearings
// outside 0..360 are folded in first: -22.5 acts as 337.5 (NNW) and 810 as 810 - 720 = 90 (east).
TEST(OpenMeteoMapping, DegreesToCompassCodes)
{
    const struct {
        double degrees;
        BYTE speed;
        BYTE direction;
    } rows[] = {
        { 0, 5, eNorth },       { 11.2, 5, eNorth },   { 11.25, 5, eNNE }, { 90, 5, eEast },
        { 236, 5, eSW },        { 348.7, 5, eNNW },    { 348.75, 5, eNorth }, { 360, 5, eNorth },
        { -22.5, 5, eNNW },     { 810, 5, eEast },
        { 180, 0, eVariable },  // calm: no direction to speak of
    };
    // Speed is part of every row because a speed of zero replaces any bearing with eVariable.
    for (const auto& row : rows)
        EXPECT_EQ(DegreesToDirection(row.degrees, row.speed), row.direction) << row.degrees << " " << int(row.speed);
}

TEST(OpenMeteoParse, RecordedAnswers)
{
    const struct {
        const char* name;
        std::string answer;
        int temperature;
        BYTE condition;
        int speed;
        BYTE direction;
        int pressure;
        int humidity;
    } rows[] = {
        { "clear day", kClearDay, 22, eClear, 12, eSW, 1021, 48 },
        { "thunderstorm",
          ClearDayNow(R"({"time":1781262000,"interval":900,"temperature_2m":27.4,"relative_humidity_2m":84,)"
                      R"("weather_code":95,"pressure_msl":1008.6,"wind_speed_10m":24.8,"wind_direction_10m":315})"),
          27, eTStorms, 25, eNW, 1009, 84 },
        { "snow",
          ClearDayNow(R"({"time":1781262000,"interval":900,"temperature_2m":-7.5,"relative_humidity_2m":91,)"
                      R"("weather_code":73,"pressure_msl":1030,"wind_speed_10m":5.2,"wind_direction_10m":20})"),
          -8, eSnow, 5, eNNE, 1030, 91 },
        { "calm",
          ClearDayNow(R"({"time":1781262000,"interval":900,"temperature_2m":3.2,"relative_humidity_2m":97,)"
                      R"("weather_code":45,"pressure_msl":1025.9,"wind_speed_10m":0.4,"wind_direction_10m":180})"),
          3, eFog, 0, eVariable, 1026, 97 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CWeatherReport report;
        // A failed parse ends the whole test at this point, because the expectations below would
        // otherwise read an unfilled report.
        ASSERT_TRUE(ParseOpenMeteo(row.answer, report));
        EXPECT_EQ(report.time, 1781262000);
        // Position is stored as float, so it is compared within a few units in the last place
        // rather than exactly.
        EXPECT_FLOAT_EQ(report.latitude, 59.34f);
        EXPECT_FLOAT_EQ(report.longitude, 18.06f);
        EXPECT_EQ(report.temperature, row.temperature);
        EXPECT_EQ(report.condition, row.condition);
        EXPECT_EQ(report.windSpeed, row.speed);
        EXPECT_EQ(report.windDirection, row.direction);
        EXPECT_EQ(report.pressure, row.pressure);
        EXPECT_EQ(report.humidity, row.humidity);
    }

    // The days: midday of each local day, rounded temperatures.
    CWeatherReport report;
    // The answer's first daily time is 1781215200. Each day's stamp is moved 43200 seconds forward
    // to midday, so day 1 is expected at 1781215200 + 43200 + 86400 = 1781344800.
    ASSERT_TRUE(ParseOpenMeteo(kClearDay, report));
    const BYTE conditions[] = { eClear, eMostlySunny, ePartlySunny, eCloudy, eRain, eRain, eTStorms };
    // kDays is the length of days, which the seven-entry conditions table and the seven-character
    // strings below match.
    for (unsigned k = 0; k < CWeatherReport::kDays; ++k) {
        EXPECT_TRUE(report.days[k].valid) << k;
        EXPECT_EQ(report.days[k].time, 1781215200 + 43200 + 86400 * int(k)) << k;
        EXPECT_EQ(report.days[k].condition, conditions[k]) << k;
    }
    EXPECT_EQ(report.days[0].high, 23);
    EXPECT_EQ(report.days[0].low, 13); // 12.5
    EXPECT_EQ(report.days[6].high, 25); // 24.5
}

// Each row replaces one current value with one beyond its field, and the result must saturate.
// Temperature stops at 127 and -128, wind at 255 and 0, pressure at 65535, and humidity at 100 and
// 0. Even -1e300 must clamp rather than overflow in conversion. The untouched fields keep the
// clear day's 22, 12, 1021 and 48, rounded from 21.6, 11.5 and 1021.3.
TEST(OpenMeteoParse, ValuesAreClampedIntoTheRecord)
{
    const struct {
        const char* from;
        const char* to;
        int temperature;
        int speed;
        int pressure;
        int humidity;
    } rows[] = {
        { R"("temperature_2m":21.6)", R"("temperature_2m":200)", 127, 12, 1021, 48 },
        { R"("temperature_2m":21.6)", R"("temperature_2m":-1e300)", -128, 12, 1021, 48 },
        { R"("wind_speed_10m":11.5)", R"("wind_speed_10m":400)", 22, 255, 1021, 48 },
        { R"("wind_speed_10m":11.5)", R"("wind_speed_10m":-3)", 22, 0, 1021, 48 },
        { R"("pressure_msl":1021.3)", R"("pressure_msl":1e6)", 22, 12, 65535, 48 },
        { R"("relative_humidity_2m":48)", R"("relative_humidity_2m":140)", 22, 12, 1021, 100 },
        { R"("relative_humidity_2m":48)", R"("relative_humidity_2m":-5)", 22, 12, 1021, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.to);
        CWeatherReport report;
        // ClearDayWith is given a piece of the recorded answer and the text that takes its place.
        ASSERT_TRUE(ParseOpenMeteo(ClearDayWith(row.from, row.to), report));
        EXPECT_EQ(report.temperature, row.temperature);
        EXPECT_EQ(report.windSpeed, row.speed);
        EXPECT_EQ(report.pressure, row.pressure);
        EXPECT_EQ(report.humidity, row.humidity);
    }
}

// The daily arrays need not match the report's week. Days past the end of the arrays stay invalid,
// days beyond the seventh are dropped, and a day whose code or temperature is null is marked
// invalid without failing the parse. In the third row, day 1 has a null code and day 2 a null
// high, so only day 0 is valid.
TEST(OpenMeteoParse, DaysAsTheArraysHoldThem)
{
    const std::string daily = R"("daily":{)";
    // Keeps kClearDay up to the daily key, then appends the given arrays and "}}" to close the
    // daily object and the outer object.
    const auto withDaily = [&](const std::string& arrays) {
        return kClearDay.substr(0, kClearDay.find(daily)) + daily + arrays + "}}";
    };
    const struct {
        std::string answer;
        const char* valid; // days 0..6
    } rows[] = {
        { withDaily(R"("time":[1781215200,1781301600,1781388000],"weather_code":[0,1,2],)"
                    R"("temperature_2m_max":[20,21,22],"temperature_2m_min":[10,11,12])"),
          "1110000" },
        // Nine days: the first seven are kept.
        { withDaily(R"("time":[1,2,3,4,5,6,7,8,9],"weather_code":[0,0,0,0,0,0,0,0,0],)"
                    R"("temperature_2m_max":[1,1,1,1,1,1,1,1,1],"temperature_2m_min":[0,0,0,0,0,0,0,0,0])"),
          "1111111" },
        // The source's null where it has no value: that day is left out.
        { withDaily(R"("time":[1,2,3],"weather_code":[0,null,0],)"
                    R"("temperature_2m_max":[1,1,null],"temperature_2m_min":[0,0,0])"),
          "1000000" },
    };
    for (const auto& row : rows) {
        CWeatherReport report;
        ASSERT_TRUE(ParseOpenMeteo(row.answer, report)) << row.answer;
        std::string valid;
        // The flags are gathered into a string of '1' and '0', so one comparison shows the whole
        // week.
        for (const CWeatherEntry& day : report.days)
            valid += day.valid ? '1' : '0';
        EXPECT_EQ(valid, row.valid) << row.answer;
    }
}

// Every row must be rejected and must leave the report as it was. The sentinel time 42 and
// days[3].valid survive, and days[0] stays as a fresh report has it, so nothing may be written
// until the whole answer is accepted.
TEST(OpenMeteoParse, AnythingButAWholeAnswerLeavesTheReportAlone)
{
    // A hundred nested arrays are refused as too deep; a later row opens 200000 brackets that
    // never close.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // Replacing "[12.5," with "[" removes the first low, leaving one daily array a day shorter
    // than the others. 3000000000 is past the largest signed 32-bit value, and 591.34 is outside
    // latitude's -90..90.
    const struct {
        const char* name;
        std::string answer;
    } rows[] = {
        { "empty", "" },
        { "not JSON", "<html><body>Bad gateway</body></html>" },
        { "null", "null" },
        { "an array", "[" + kClearDay + "]" },
        { "truncated", kClearDay.substr(0, kClearDay.size() / 2) },
        { "one byte short", kClearDay.substr(0, kClearDay.size() - 1) },
        { "trailing bytes", kClearDay + "x" },
        { "an error answer", R"({"error":true,"reason":"Latitude must be in range of -90 to 90°."})" },
        { "missing daily arrays", ClearDayWith(R"("daily":)", R"("hourly":)") },
        { "one daily array missing", ClearDayWith(R"("temperature_2m_min":[)", R"("apparent_temperature_min":[)") },
        { "daily arrays of two lengths", ClearDayWith("[12.5,", "[") },
        { "empty daily arrays", ClearDayWith(R"("daily":{)", R"("daily":{"time":[],"weather_code":[],)"
                                             R"("temperature_2m_max":[],"temperature_2m_min":[]},"x":{)") },
        { "a day's time as text", ClearDayWith("[1781215200,", R"(["1781215200",)") },
        { "a day's code as a fraction", ClearDayWith("[0,1,2,", "[0.5,1,2,") },
        { "temperature as text", ClearDayWith(R"("temperature_2m":21.6)", R"("temperature_2m":"21.6")") },
        { "current value null", ClearDayWith(R"("pressure_msl":1021.3)", R"("pressure_msl":null)") },
        { "current value missing", ClearDayWith(R"("wind_direction_10m":236)", R"("wind_gusts_10m":30)") },
        { "current as an array", ClearDayNow("[1781262000,21.6]") },
        { "observation time 0", ClearDayWith(R"("time":1781262000)", R"("time":0)") },
        { "observation time past 2038", ClearDayWith(R"("time":1781262000)", R"("time":3000000000)") },
        { "latitude out of range", ClearDayWith(R"("latitude":59.34)", R"("latitude":591.34)") },
        { "longitude missing", ClearDayWith(R"("longitude":18.06,)", "") },
        { "nested too deep", ClearDayWith(R"("elevation":24.0)", R"("elevation":)" + deep) },
        { "opened too deep", kClearDay + std::string(200000, '[') },
        { "not UTF-8", ClearDayWith("Europe/Stockholm", "Europe/\xff\xfe") },
    };
    for (const auto& row : rows) {
        CWeatherReport report;
        // These are values a fresh report would not hold, so any write by a failed parse shows up.
        report.time = 42;
        report.days[3].valid = true;
        EXPECT_FALSE(ParseOpenMeteo(row.answer, report)) << row.name;
        EXPECT_EQ(report.time, 42) << row.name;
        EXPECT_TRUE(report.days[3].valid) << row.name;
        EXPECT_FALSE(report.days[0].valid) << row.name;
    }
}

}
