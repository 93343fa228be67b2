/*
 * Tests the weather service: how its XML answer is parsed into the report, the query URLs of both
 * sources in any locale, how the registry chooses the source, and whole fetches against loopback
 * HTTP servers. A fetch reports through WM_DL_* messages to a NotifyRecorder window on the test
 * thread. Each fetch test therefore starts the service, pumps that window until IsRunning turns
 * false, and then compares the recorded story and the report. The fixture's Force writes the
 * connectivity value set before each fetch. Stop is exercised both from inside a notification
 * handler and against a server that never answers.
 */
#include "CWeatherService.h"
#include "CXMLDOM.h"
#include "NotifyRecorder.h"
#include "OpenMeteoAnswers.h"
#include "Watchdog.h"

#include "platform/Module.h"
#include "platform/Registry.h"

#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

namespace {

// Holds one current-conditions block and forecast periods 1 to 3, so days 0 to 2 become valid; the
// parse tests and the fetch tests share it.
const char* const kAnswer = R"(<?xml version="1.0" encoding="UTF-8"?>
<location>
 <forecast>
  <current_conditions>
   <epoch>1765600000</epoch><lat>48.8566</lat><lon>2.3522</lon>
   <temperature>-5</temperature><cond>partlycloudy</cond>
   <winds>12</winds><windd>SSW</windd><pres>1013</pres><humid>87</humid>
  </current_conditions>
  <simpleforecast>
   <forecastday><period>1</period><epoch>1765620000</epoch><high>3</high><low>-4</low><icon>snow</icon></forecastday>
   <forecastday><period>2</period><epoch>1765706400</epoch><high>5</high><low>-1</low><icon>rain</icon></forecastday>
   <forecastday><period>3</period><epoch>1765792800</epoch><high>7</high><low>1</low><icon>clear</icon></forecastday>
  </simpleforecast>
 </forecast>
</location>)";

// Each char becomes one wchar_t, so only ASCII text widens correctly, and all the XML here is
// ASCII.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The forecast list with one <forecastday> per entry: a period number, or "-" for none.
std::wstring Forecast(std::initializer_list<const char*> periods)
{
    // Highs count up from 10 so each entry differs; no <low> or <epoch> is written.
    std::string xml = "<location><forecast><simpleforecast>";
    int high = 10;
    for (const char* period : periods) {
        xml += "<forecastday>";
        if (std::string(period) != "-")
            xml += std::string("<period>") + period + "</period>";
        xml += "<high>" + std::to_string(high++) + "</high><icon>fog</icon></forecastday>";
    }
    return Wide(xml + "</simpleforecast></forecast></location>");
}

void Parse(CWeatherService& service, const std::wstring& xml)
{
    CXMLDOM document;
    // A failed ASSERT only leaves this helper, not the calling test, but ParseWeatherXML is never
    // handed a document that did not load.
    ASSERT_TRUE(document.LoadXML(xml));
    service.ParseWeatherXML(document);
}

TEST(WeatherParse, ReadsCurrentConditionsAndTheFirstDays)
{
    CWeatherService service;
    CWeatherReport& report = service.GetWeatherReport();
    // Day 4 is set before the parse to show that days the answer does not mention keep their
    // earlier values rather than being cleared.
    report.days[4].valid = true; // from an earlier answer
    report.days[4].time = 42;
    Parse(service, Wide(kAnswer));
    EXPECT_EQ(report.time, 1765600000);
    EXPECT_FLOAT_EQ(report.latitude, 48.8566f);
    EXPECT_FLOAT_EQ(report.longitude, 2.3522f);
    EXPECT_EQ(report.temperature, -5);
    EXPECT_EQ(report.condition, ePartlyCloudy);
    EXPECT_EQ(report.windSpeed, 12);
    EXPECT_EQ(report.windDirection, eSSW);
    EXPECT_EQ(report.pressure, 1013);
    EXPECT_EQ(report.humidity, 87);
    EXPECT_TRUE(report.days[0].valid);
    EXPECT_EQ(report.days[0].time, 1765620000);
    EXPECT_EQ(report.days[0].high, 3);
    EXPECT_EQ(report.days[0].low, -4);
    EXPECT_EQ(report.days[0].condition, eSnow);
    EXPECT_EQ(report.days[2].condition, eClear);
    EXPECT_FALSE(report.days[3].valid);
    EXPECT_TRUE(report.days[4].valid); // not in this answer: kept
    EXPECT_EQ(report.days[4].time, 42);
}

TEST(WeatherParse, PeriodsOutsideOneToEightEndTheWalk)
{
    // Period p fills days[p-1]. A period of 0 or 9, or "x" read as 0, stops the walk, so
    // "1","0","2" leaves only day 0. Period 8 and a missing period skip only their entry, so
    // "-","5","7" sets days 4 and 6.
    const struct {
        std::initializer_list<const char*> periods;
        const char* valid; // days 0..6
    } rows[] = {
        { { "1", "2", "3" }, "1110000" },
        { { "1", "0", "2" }, "1000000" },
        { { "2", "9", "3" }, "0100000" },
        { { "8", "4" }, "0001000" },     // no eighth day: skipped
        { { "-", "5", "7" }, "0000101" }, // no period: skipped
        { { "x", "1" }, "0000000" },     // no digits reads as 0
    };
    for (const auto& row : rows) {
        CWeatherService service;
        Parse(service, Forecast(row.periods));
        std::string valid;
        for (const CWeatherEntry& day : service.GetWeatherReport().days)
            valid += day.valid ? '1' : '0';
        EXPECT_EQ(valid, row.valid) << std::string(Forecast(row.periods).begin(), Forecast(row.periods).end());
    }
}

TEST(WeatherParse, UnknownNamesAndMissingElements)
{
    CWeatherService service;
    CWeatherReport& report = service.GetWeatherReport();
    report.pressure = 999;
    report.humidity = 50;
    report.time = 7;
    Parse(service, L"<location><forecast><current_conditions><cond>Overcast</cond><windd>Calm</windd>"
                   L"<temperature>12abc</temperature></current_conditions></forecast></location>");
    EXPECT_EQ(report.condition, eConditionUnknown);
    EXPECT_EQ(report.windDirection, eDirectionUnknown);
    // The temperature takes the leading digits of "12abc". Unknown names fall to the Unknown
    // codes, and pressure, humidity and time, absent here, keep the values set before the parse.
    EXPECT_EQ(report.temperature, 12);
    EXPECT_EQ(report.pressure, 999);
    EXPECT_EQ(report.humidity, 50);
    EXPECT_EQ(report.time, 7);

    Parse(service, L"<other/>"); // nothing the parse looks for: everything stays
    EXPECT_EQ(report.temperature, 12);
}

TEST(WeatherUrl, TwoDecimalsWithAPointInAnyLocale)
{
    const std::wstring base = L"http://weather.quillfern.example";
    // Coordinates are rounded to two decimals: 48.8566 gives 48.86 and -33.8688 gives -33.87, with
    // no sign written for positive values.
    EXPECT_EQ(CWeatherService::QueryUrl(base, 48.8566f, 2.3522f),
              base + L"/auto/quillfernXML/geo/wx/index.hml?query=48.86,2.35");
    EXPECT_EQ(CWeatherService::QueryUrl(base, -33.8688f, 151.2093f),
              base + L"/auto/quillfernXML/geo/wx/index.hml?query=-33.87,151.21");
    for (const char* locale : { "de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8" }) {
        if (!std::setlocale(LC_ALL, locale))
            continue; // not installed here
        EXPECT_EQ(CWeatherService::QueryUrl(base, 48.8566f, 2.3522f),
                  base + L"/auto/quillfernXML/geo/wx/index.hml?query=48.86,2.35")
            << locale;
    }
    // The C library locale is process-wide, so it is set back to "C" for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

// A numpunct facet whose decimal point is a comma; once it is in the global locale, C++ streams
// created afterwards would write 59.33 as 59,33.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(WeatherUrl, TheForecastAsksForTheScreensValuesWithAPointInAnyLocale)
{
    const std::wstring base = L"http://127.0.0.1:8080";
    const std::wstring expected = base + L"/v1/forecast?latitude=59.33&longitude=-18.07"
        L"&current=temperature_2m,relative_humidity_2m,weather_code,pressure_msl,wind_speed_10m,wind_direction_10m"
        L"&daily=weather_code,temperature_2m_max,temperature_2m_min&forecast_days=7&timezone=auto"
        L"&timeformat=unixtime&temperature_unit=celsius&wind_speed_unit=kmh";
    // 59.3293 rounds to 59.33 and -18.0686 to -18.07; the rest of the query fixes seven forecast
    // days, unix times, °C and km/h.
    EXPECT_EQ(CWeatherService::ForecastUrl(base, 59.3293f, -18.0686f), expected);

    // A comma as the decimal mark for the C++ streams, and for the C library where such a
    // locale is installed.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_EQ(CWeatherService::ForecastUrl(base, 59.3293f, -18.0686f), expected);
    // The C++ global locale is restored before the C locale search, so each check changes only one
    // of the two.
    std::locale::global(std::locale::classic());
    const char* comma = nullptr;
    for (const char* name : { "de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "sv_SE.UTF-8", "de_DE", "fr_FR" }) {
        // setlocale returns null for a locale that is not installed, and a locale is kept only if
        // its decimal point really is a comma.
        if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
            comma = name;
            break;
        }
    }
    // GTEST_SKIP returns from the test, so the numeric locale is reset first.
    if (!comma) {
        std::setlocale(LC_NUMERIC, "C");
        GTEST_SKIP() << "no C locale with a decimal comma is installed";
    }
    EXPECT_EQ(CWeatherService::ForecastUrl(base, 59.3293f, -18.0686f), expected) << comma;
    std::setlocale(LC_NUMERIC, "C");
}

// Writes (or with null removes) a string value under the library's machine key.
void MachineValue(const wchar_t* name, const wchar_t* value)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Quillfern\\Horavista", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    if (value) {
        const std::wstring text = value;
        // The byte count includes the terminating null, as REG_SZ expects: a 3-character value
        // writes 8 bytes.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(WCHAR)));
    } else {
        RegDeleteValueW(key, name);
    }
    RegCloseKey(key);
}

TEST(WeatherProvider, TheRegistryChoosesTheSource)
{
    TempFolder folder;
    // An absent value, an empty one and the unrecognised "soap" all fall back to the open source,
    // while "xml" matches in either case.
    const struct {
        const wchar_t* value;
        eWeatherProvider provider;
    } rows[] = {
        { nullptr, eOpenMeteo }, { L"", eOpenMeteo },    { L"open-meteo", eOpenMeteo },
        { L"xml", eWeatherXml }, { L"XML", eWeatherXml }, { L"soap", eOpenMeteo },
    };
    for (const auto& row : rows) {
        MachineValue(L"WeatherProvider", row.value);
        // A fresh service is built after each write, so its Provider reflects the value just
        // stored.
        EXPECT_EQ(CWeatherService().Provider(), row.provider) << (row.value ? Device::ToUtf8(row.value) : "none");
    }
}

// Each test gets its own temporary folder, loopback server and recorder; query holds the last
// query parameter the XML endpoint received.
struct WeatherServiceTest : ::testing::Test {
    TempFolder folder;
    LoopbackServer server;
    NotifyRecorder recorder;
    std::string query;

    // Writes the connectivity DWORD: 1 before every served answer, and 2 for the offline case,
    // whose whole story is then NOCONNECTION.
    static void Force(DWORD value)
    {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\State\\Connectivity", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr);
        RegSetValueExW(key, L"Force", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }

    // Registers the XML source's path on the fixture server. The handler runs on the server's
    // thread, so it records the query and copies status and body into the lambda to outlive this
    // call.
    void Answer(int status, std::string body)
    {
        Force(1);
        server.Http().Get("/auto/quillfernXML/geo/wx/index.hml",
                          [this, status, body](const httplib::Request& request, httplib::Response& r) {
                              query = request.get_param_value("query");
                              r.status = status;
                              r.set_content(body, "text/xml");
                          });
        server.Start();
    }

    // A server of its own that answers `path` (a pattern) with `status` and `body`.
    static void Serve(LoopbackServer& one, const char* path, int status, const std::string& body)
    {
        Force(1);
        // Status and body are captured by value because the handler runs after Serve returns.
        one.Http().Get(path, [status, body](const httplib::Request&, httplib::Response& r) {
            r.status = status;
            r.set_content(body, "text/plain");
        });
        one.Start();
    }

    // One fetch from `provider` at `base`, run to its end: the story it told.
    static std::string FetchFrom(CWeatherService& service, eWeatherProvider provider, const std::wstring& base)
    {
        NotifyRecorder notes;
        service.SetProvider(provider);
        service.SetServer(base);
        // The notes window belongs to this thread, so the fetch's messages are handled only while
        // PumpWhile dispatches them.
        if (!service.Start(notes.Window(), 59.33f, 18.07f))
            return "not started";
        notes.PumpWhile([&] { return service.IsRunning(); });
        return notes.Story();
    }

    void Fetch(CWeatherService& service, float latitude, float longitude)
    {
        // Always uses the XML source at the fixture server, whatever the registry holds, and calls
        // Stop even after the fetch has ended by itself.
        service.SetProvider(eWeatherXml);
        service.SetServer(server.Base());
        ASSERT_TRUE(service.Start(recorder.Window(), latitude, longitude));
        recorder.PumpWhile([&] { return service.IsRunning(); });
        service.Stop();
    }
};

TEST_F(WeatherServiceTest, FetchesParsesAndCompletes)
{
    Answer(200, kAnswer);
    CWeatherService service;
    Fetch(service, 48.8566f, 2.3522f);
    EXPECT_EQ(query, "48.86,2.35");
    EXPECT_EQ(recorder.Story(), "CONNECTED SIZE NAME COMPLETE");
    // The second notice is SIZE, whose wParam of 4 announces the steps that PROGRESS then counts
    // from 1 to 4.
    EXPECT_EQ(recorder.Notices()[1].wParam, 4u);
    EXPECT_EQ(recorder.Progress(), (std::vector<WPARAM> { 1, 2, 3, 4 }));
    EXPECT_EQ(service.GetWeatherReport().time, 1765600000);
    EXPECT_TRUE(service.GetWeatherReport().days[2].valid);
}

TEST_F(WeatherServiceTest, EachAnswerEndsWithItsMessage)
{
    // Well-formed and parseable, but padded past 1 MB.
    std::string big = kAnswer;
    // The pad alone is kAnswerCap bytes, so the whole answer exceeds the cap and the fetch ends
    // FAILED with the report untouched.
    big.insert(big.find("</location>"), "<pad>" + std::string(CWeatherService::kAnswerCap, 'x') + "</pad>");
    // 100 000 levels inside <epoch>: the text is still collected, with no deep recursion.
    std::string nest;
    for (int i = 0; i < 100000; ++i)
        nest += "<a>";
    nest += "17";
    for (int i = 0; i < 100000; ++i)
        nest += "</a>";
    std::string deep = kAnswer;
    // The 10-digit epoch value is swapped for the nested text, and the parse still reads 17 as the
    // time.
    deep.replace(deep.find("1765600000</epoch>"), 10, nest);
    // A 404 ends NOCONNECTION, while unparseable or oversized XML ends FAILED; in every row but
    // the deep one the report's time stays 0.
    const struct {
        int status;
        std::string body;
        const char* story;
        int time;
    } rows[] = {
        { 200, "this is not xml <", "CONNECTED SIZE NAME FAILED", 0 },
        { 404, "", "CONNECTED SIZE NAME NOCONNECTION", 0 },
        { 200, big, "CONNECTED SIZE NAME FAILED", 0 },
        { 200, deep, "CONNECTED SIZE NAME COMPLETE", 17 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body.size());
        LoopbackServer one;
        Serve(one, ".*", row.status, row.body);
        CWeatherService service;
        EXPECT_EQ(FetchFrom(service, eWeatherXml, one.Base()), row.story) << row.status;
        EXPECT_EQ(service.GetWeatherReport().time, row.time);
    }

    Force(2);
    CWeatherService offline;
    Fetch(offline, 1.0f, 2.0f);
    EXPECT_EQ(recorder.Story(), "NOCONNECTION");
}

TEST_F(WeatherServiceTest, TheOpenSourceByDefaultAtTheAddressTheRegistryGives)
{
    std::string latitude;
    std::string longitude;
    std::string units;
    Force(1);
    // No provider or server is set here, so the default source is queried at the base read from
    // the OpenMeteoServer value, which is written before the service is built.
    server.Http().Get("/v1/forecast", [&](const httplib::Request& request, httplib::Response& r) {
        latitude = request.get_param_value("latitude");
        longitude = request.get_param_value("longitude");
        units = request.get_param_value("timeformat") + " " + request.get_param_value("temperature_unit") + " "
            + request.get_param_value("wind_speed_unit");
        r.set_content(kClearDay, "application/json");
    });
    server.Start();
    MachineValue(L"OpenMeteoServer", server.Base().c_str());
    CWeatherService service;
    ASSERT_TRUE(service.Start(recorder.Window(), 59.3293f, 18.0686f));
    recorder.PumpWhile([&] { return service.IsRunning(); });
    EXPECT_EQ(latitude, "59.33");
    EXPECT_EQ(longitude, "18.07");
    EXPECT_EQ(units, "unixtime celsius kmh");
    EXPECT_EQ(recorder.Story(), "CONNECTED SIZE NAME COMPLETE");
    EXPECT_EQ(recorder.Progress(), (std::vector<WPARAM> { 1, 2, 3, 4 }));
    // 1781262000 is the current time in kClearDay, weather code 0 gives eClear, and its seven
    // daily entries fill days 0 to 6.
    EXPECT_EQ(service.GetWeatherReport().time, 1781262000);
    EXPECT_EQ(service.GetWeatherReport().condition, eClear);
    EXPECT_TRUE(service.GetWeatherReport().days[6].valid);
}

TEST_F(WeatherServiceTest, EachOpenSourceAnswerEndsWithItsMessage)
{
    std::string huge = kClearDay;
    // The pad goes in before the final brace, so the JSON stays well-formed but exceeds
    // kAnswerCap.
    huge.insert(huge.size() - 1, ",\"pad\":\"" + std::string(CWeatherService::kAnswerCap, 'x') + "\"");
    // Statuses 429 and 500 end NOCONNECTION, while a string weather code, a missing daily object
    // or an oversized body end FAILED. ClearDayWith swaps the first match, which for the weather
    // code is the one in the current block.
    const struct {
        const char* name;
        int status;
        std::string body;
        const char* story;
    } rows[] = {
        { "clear day", 200, kClearDay, "CONNECTED SIZE NAME COMPLETE" },
        { "too many requests", 429, R"({"error":true,"reason":"Daily API request limit exceeded."})",
          "CONNECTED SIZE NAME NOCONNECTION" },
        { "server error", 500, "", "CONNECTED SIZE NAME NOCONNECTION" },
        { "wrong types", 200, ClearDayWith(R"("weather_code":0,)", R"("weather_code":"clear",)"),
          "CONNECTED SIZE NAME FAILED" },
        { "missing daily arrays", 200, ClearDayWith(R"("daily":)", R"("hourly":)"), "CONNECTED SIZE NAME FAILED" },
        { "over the cap", 200, huge, "CONNECTED SIZE NAME FAILED" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LoopbackServer one;
        Serve(one, "/v1/forecast", row.status, row.body);
        CWeatherService service;
        const std::string story = FetchFrom(service, eOpenMeteo, one.Base());
        EXPECT_EQ(story, row.story);
        const bool complete = story.ends_with("COMPLETE");
        // Only a complete fetch changes the report; otherwise time and day 0 keep their defaults.
        EXPECT_EQ(service.GetWeatherReport().time, complete ? 1781262000 : 0);
        EXPECT_EQ(service.GetWeatherReport().days[0].valid, complete);
    }

    // A body cut short of its length.
    RawServer cut("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                  + std::to_string(kClearDay.size()) + "\r\n\r\n" + kClearDay.substr(0, 200));
    // The raw server announces kClearDay's full length but sends only its first 200 bytes, and the
    // short body ends FAILED.
    CWeatherService service;
    EXPECT_EQ(FetchFrom(service, eOpenMeteo, cut.Base()), "CONNECTED SIZE NAME FAILED");
    EXPECT_EQ(service.GetWeatherReport().time, 0);
}

TEST_F(WeatherServiceTest, StopInsideANotificationHandlerOnlySignals)
{
    Answer(200, kAnswer);
    auto service = std::make_unique<CWeatherService>();
    service->SetServer(server.Base());
    bool stopped = false;
    // The fetch's progress is sent: the fetch waits for this very handler.
    recorder.onNotice = [&](UINT message) {
        // Stop is called once, from inside the first PROGRESS handler. If it waited for the fetch
        // to end, each would wait on the other and the watchdog would fire.
        if (message == WM_DL_PROGRESS && !stopped) {
            service->Stop();
            stopped = true;
        }
    };
    {
        Watchdog watchdog(std::chrono::seconds(20));
        ASSERT_TRUE(service->Start(recorder.Window(), 1.0f, 2.0f));
        recorder.PumpWhile([&] { return service->IsRunning(); });
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(recorder.Story(), "CONNECTED SIZE NAME"); // a stopped fetch ends without a word
    EXPECT_EQ(service->GetWeatherReport().time, 0);
    service.reset();
}

TEST_F(WeatherServiceTest, StopEndsAFetchThatHangsWithoutAWord)
{
    Force(1);
    server.Http().Get(".*", [&](const httplib::Request&, httplib::Response& r) {
        // The handler blocks inside the server until Release, so the request never gets an answer.
        server.Hang();
        r.set_content(kAnswer, "text/xml");
    });
    server.Start();
    CWeatherService service;
    service.SetServer(server.Base());
    ASSERT_TRUE(service.Start(recorder.Window(), 1.0f, 2.0f));
    // Waiting for the first PROGRESS makes sure the request is in flight when Stop is called.
    recorder.PumpWhile([&] { return recorder.Progress().empty(); }); // the request is on its way
    service.Stop();
    // Stop returns with the fetch ended even though the server never answered.
    EXPECT_FALSE(service.IsRunning());
    EXPECT_EQ(recorder.Story(), "CONNECTED SIZE NAME");
    // Release unblocks the server's handler before the fixture's server is destroyed.
    server.Release();
}

}
