/*
 * Checks that a weather report survives a save to a file and a load from memory field by field,
 * that a fresh report saves as all zeros, that a cut record loads as zeros past its end, and that
 * condition and wind-direction names map to their codes.
 */
#include "CWeatherReport.h"

#include "CMemBuffer.h"

#include "support/TempFolder.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

namespace {

// Saves the report to a file and reads the bytes back.
std::string SavedBytes(const TempFolder& folder, const CWeatherReport& report)
{
    // The helpers use EXPECT rather than ASSERT because gtest's ASSERT macros only work in
    // functions returning void, so a failed open still goes on to Save, CloseHandle and the read.
    const std::wstring path = folder.WideData("weather.dat");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(report.Save(file));
    CloseHandle(file);
    return folder.ReadFile("data/weather.dat");
}

CWeatherReport LoadBytes(const std::string& bytes)
{
    CMemBuffer buffer;
    buffer.attach(bytes.data(), bytes.size());
    CWeatherReport report;
    report.Load(buffer);
    // Load consumes exactly 75 bytes, or the whole buffer when it is shorter, so the 4-byte cut
    // record below must leave the position at 4.
    EXPECT_EQ(buffer.currPosition(), std::min<std::size_t>(bytes.size(), 75));
    return report;
}

}

TEST(CWeatherReport, SaveAndLoadRestoreEveryField)
{
    TempFolder folder;
    CWeatherReport report;
    report.time = 1781000000;
    report.latitude = -41.29f;
    report.longitude = 174.78f;
    report.temperature = -12;
    report.condition = ePartlyCloudy;
    report.windSpeed = 200;
    report.windDirection = eSSW;
    report.pressure = 1013;
    report.humidity = 87;
    for (unsigned k = 0; k < CWeatherReport::kDays; ++k) {
        // Day 3 is the only invalid day, and its flag is checked in the saved bytes; each low is
        // -100 minus the day index, which stays within int8_t.
        report.days[k].valid = k != 3;
        report.days[k].high = std::int8_t(20 + k);
        report.days[k].low = std::int8_t(-100 - int(k));
        report.days[k].condition = BYTE(k);
        report.days[k].time = std::int32_t(1781000000 + 86400 * k);
    }

    const std::string bytes = SavedBytes(folder, report);
    ASSERT_EQ(bytes.size(), 75u);
    // 1013 is 0x03F5, stored low byte first. Day k's record starts at 19 + 8·k with its valid
    // flag, so day 3's flag is byte 43.
    EXPECT_EQ(bytes.substr(16, 2), std::string("\xF5\x03", 2)); // pressure at 16, little-endian
    EXPECT_EQ(bytes[19 + 8 * 3], 0);                              // day 3 not valid

    const CWeatherReport back = LoadBytes(bytes);
    EXPECT_EQ(back.time, report.time);
    EXPECT_EQ(back.latitude, report.latitude);
    EXPECT_EQ(back.longitude, report.longitude);
    EXPECT_EQ(back.temperature, -12);
    EXPECT_EQ(back.condition, ePartlyCloudy);
    EXPECT_EQ(back.windSpeed, 200);
    EXPECT_EQ(back.windDirection, eSSW);
    EXPECT_EQ(back.pressure, 1013);
    EXPECT_EQ(back.humidity, 87);
    for (unsigned k = 0; k < CWeatherReport::kDays; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(back.days[k].valid, report.days[k].valid);
        EXPECT_EQ(back.days[k].high, report.days[k].high);
        EXPECT_EQ(back.days[k].low, report.days[k].low);
        EXPECT_EQ(back.days[k].condition, report.days[k].condition);
        EXPECT_EQ(back.days[k].time, report.days[k].time);
    }
}

TEST(CWeatherReport, NewReportIsNoReport)
{
    TempFolder folder;
    const std::string bytes = SavedBytes(folder, CWeatherReport());
    EXPECT_EQ(bytes, std::string(75, '\0'));
    const CWeatherReport back = LoadBytes(bytes);
    EXPECT_EQ(back.time, 0);
    for (const CWeatherEntry& day : back.days)
        EXPECT_FALSE(day.valid);

    // A cut record reads as zeros from the cut on.
    const CWeatherReport cut = LoadBytes(std::string("\x01\x00\x00\x00", 4));
    // The four bytes give time 1, read little-endian; every later field, such as pressure, stays
    // zero.
    EXPECT_EQ(cut.time, 1);
    EXPECT_EQ(cut.pressure, 0);
}

TEST(CWeatherReport, NamesToCodes)
{
    EXPECT_EQ(CondToEnum("chanceflurries"), eChanceFlurries);
    EXPECT_EQ(CondToEnum("partlysunny"), ePartlySunny);
    EXPECT_EQ(CondToEnum("tstorms"), eTStorms);
    // Matching is exact: the capitalised "Sunny", an empty string and a null pointer all give
    // eConditionUnknown, whose value is fixed at 19.
    EXPECT_EQ(CondToEnum("Sunny"), eConditionUnknown);
    EXPECT_EQ(CondToEnum(""), eConditionUnknown);
    EXPECT_EQ(CondToEnum(nullptr), eConditionUnknown);
    EXPECT_EQ(eConditionUnknown, 19);
    EXPECT_EQ(DirToEnum("North"), eNorth);
    EXPECT_EQ(DirToEnum("WNW"), eWNW);
    EXPECT_EQ(DirToEnum("Variable"), eVariable);
    // Full words such as "North" and compass points such as "WNW" match, but the bare "N" gives
    // eDirectionUnknown, which is 17.
    EXPECT_EQ(DirToEnum("N"), eDirectionUnknown);
    EXPECT_EQ(eDirectionUnknown, 17);
}
