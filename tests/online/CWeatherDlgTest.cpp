// The weather page: what it lists for a stored report, moving between cities, and a refresh
// from a served answer (and a failed one that keeps the stored report).

#include "CWeatherDlg.h"

#include "CAppSettings.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"
#include "WeatherText.h"

#include "lib/OpenMeteoAnswers.h"
#include "online/OnlineFixture.h"

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Module.h"

#include <atomic>

namespace {

// An answer in the XML provider's format, holding a current block and two forecast days.
constexpr const char* kAnswer =
    "<location><forecast><current_conditions><epoch>1782909900</epoch><lat>52.50</lat>"
    "<lon>13.50</lon><temperature>24</temperature><cond>sunny</cond><winds>9</winds>"
    "<windd>SE</windd><pres>1017</pres><humid>60</humid></current_conditions>"
    "<simpleforecast><forecastday><period>1</period><epoch>1782990000</epoch><high>27</high>"
    "<low>19</low><icon>tstorms</icon></forecastday>"
    "<forecastday><period>2</period><epoch>1783076400</epoch><high>-3</high>"
    "<low>-18</low><icon>snow</icon></forecastday></simpleforecast></forecast></location>";

// A city, a zone and a second city, so moving between pages can be checked to skip the zone. The
// selection is set under the list lock.
struct WeatherPage : OnlineFixture {
    void SetUp() override
    {
        OnlineFixture::SetUp();
        // Berlin, a zone, Hamburg, Berlin selected.
        WritePlaces(Places(City(kGermany, 0), Zone(0), City(kGermany, 1)));
        OpenShell();
        CPlaceListLock lock(PlaceList());
        PlaceList().Select(0);
    }
    static CPlaceList& PlaceList() { return CAppSettings::Instance().Places(); }
    static CCityPlace& Selected()
    {
        // The cast is unchecked, so this holds only while a city is selected, which the fixture
        // and the city-only movement ensure.
        return static_cast<CCityPlace&>(*PlaceList().GetPlace(PlaceList().GetSelected()));
    }
    // Days 1 to `days` valid.
    static void StoreReport(int days)
    {
        CPlaceListLock lock(PlaceList());
        CWeatherReport& report = Selected().weather;
        report.time = 1782909900;
        report.condition = eClear;
        report.temperature = 21;
        // Day 0 stays invalid, so StoreReport(3) marks days 1 to 3. Each day is 86400 seconds
        // apart, with day 1's high and low at 21 and 11 and day 3's at 23 and 13.
        for (int day = 1; day <= days; ++day) {
            report.days[day].valid = true;
            report.days[day].time = 1782909900 + day * 86400;
            report.days[day].high = std::int8_t(20 + day);
            report.days[day].low = std::int8_t(10 + day);
        }
    }
    // Presses the action key; the progress page then runs until the city's report changes
    // or, at the latest after a few seconds, is cancelled.
    void Refresh(std::int32_t before)
    {
        // Queued before the key press, so it runs inside the progress page that Return opens.
        // After 3000 ms without a change, every drawn text is reported as a failure before the
        // page is cancelled.
        InNextPage([&] {
            if (!PumpUntil([&] { return Selected().weather.time != before; }, 3000)) {
                for (auto& t : Drawn([] { InvalidateRect(Device::ModalPage(), nullptr, FALSE); }))
                    ADD_FAILURE() << Device::ToUtf8(t.text);
                SoftKey(1);
            }
        });
        Key(VK_RETURN);
    }
};

// Three valid days between the conditions row and the distance row make 1 + 3 + 1 = 5 list
// entries.
TEST_F(WeatherPage, AReportListsItsValidDaysBetweenTheConditionsAndTheDistance)
{
    StoreReport(3);
    CWeatherDlg page;
    RunPage(page, [&] {
        EXPECT_EQ(page.List().Count(), 5);
        EXPECT_TRUE(IsWindowVisible(page.List().Handle()));
        const auto texts = Drawn([&] { InvalidateRect(page.Handle(), nullptr, FALSE); });
        EXPECT_TRUE(Has(texts, L"Berlin"));
        EXPECT_TRUE(Has(texts, L"Germany"));
        SaveReview("weather-page.png");
        SoftKey(0);
    });
}

// With no report the list is empty and hidden, leaving only the header.
TEST_F(WeatherPage, ACityNeverFetchedShowsTheHeaderAlone)
{
    CWeatherDlg page;
    RunPage(page, [&] {
        EXPECT_EQ(page.List().Count(), 0);
        EXPECT_FALSE(IsWindowVisible(page.List().Handle()));
        Back();
    });
}

// Right wraps from the last city back to the first, and the zone at index 1 is skipped in both
// directions.
TEST_F(WeatherPage, LeftAndRightMoveAmongTheCitiesOnly)
{
    CWeatherDlg page;
    RunPage(page, [&] {
        Key(VK_RIGHT);
        EXPECT_EQ(Selected().cityName, "Hamburg"); // past the zone
        Key(VK_RIGHT);
        EXPECT_EQ(Selected().cityName, "Berlin");
        Key(VK_LEFT);
        EXPECT_EQ(Selected().cityName, "Hamburg");
        // A tap on the header's left half is Left.
        Tap(20, 60);
        EXPECT_EQ(Selected().cityName, "Berlin");
        SoftKey(0);
    });
}

// The provider setting selects the XML source, and the served path is the one it requests. Its two
// forecast days give 1 + 2 + 1 = 4 rows.
TEST_F(WeatherPage, RefreshFillsThePageFromTheServedAnswer)
{
    LoopbackServer server;
    server.ServeFiles({ { "/auto/quillfernXML/geo/wx/index.hml", kAnswer } });
    server.Start();
    SetServer(L"WeatherProvider", L"xml");
    SetServer(L"WeatherServer", server.Base());
    CWeatherDlg page;
    RunPage(page, [&] {
        EXPECT_EQ(page.List().Count(), 0);
        // Refresh(0) waits until the stored time is no longer the 0 of a city that was never
        // fetched.
        Refresh(0);
        EXPECT_EQ(page.List().Count(), 4);
        EXPECT_EQ(Selected().weather.time, 1782909900);
        // The expected lines are built with the WeatherText helpers, so this checks that the page
        // passes them the report's values and the unit setting.
        EXPECT_EQ(page.WindLine(), WindText(9, eSE, CAppSettings::Instance().Values().useMPH));
        EXPECT_EQ(page.DistanceLine(), DistanceText(ObservationDistance(Selected(), Selected().weather), true));
        const auto texts = Drawn([&] { InvalidateRect(page.List().Handle(), nullptr, FALSE); });
        EXPECT_TRUE(Has(texts, LoadText(ConditionString(eSunny))));
        EXPECT_EQ(page.CreditLine(), L""); // the credit belongs to the open source
        SaveReview("weather-refreshed.png");
        SoftKey(0);
    });
    // Saved with the list, so it survives the program.
    CPlaceList reloaded;
    reloaded.KeepFileOnDestroy();
    EXPECT_EQ(static_cast<const CCityPlace&>(*reloaded.GetPlace(0)).weather.time, 1782909900);
}

TEST_F(WeatherPage, TheOpenSourceFillsAWeekAndIsCredited)
{
    LoopbackServer server;
    server.ServeFiles({ { "/v1/forecast", kClearDay } });
    server.Start();
    SetServer(L"OpenMeteoServer", server.Base());
    CWeatherDlg page;
    RunPage(page, [&] {
        Refresh(0);
        // kClearDay's seven valid days, plus the conditions and distance rows, give 9 entries.
        EXPECT_EQ(page.List().Count(), 9);
        EXPECT_EQ(page.CreditLine(), LoadText(IDS_WEATHER_CREDIT));
        const auto texts = Drawn([&] {
            // Selecting the last row, then advancing sixty 16 ms frames with messages drained,
            // lets the list settle before the drawn texts are collected.
            page.List().Select(8);
            Device::RunUntilIdle();
            for (int frame = 0; frame < 60; ++frame) {
                DeviceClock::Advance(16);
                Device::RunUntilIdle();
            }
        });
        EXPECT_TRUE(Has(texts, LoadText(IDS_WEATHER_CREDIT)));
        SaveReview("weather-open-source.png");
        SoftKey(0);
    });
}

TEST_F(WeatherPage, AFailedRefreshKeepsTheStoredReport)
{
    // Two stored days give four rows. The server answers 500 to every request, and after the
    // failure both the report time and the row count must be unchanged.
    StoreReport(2);
    LoopbackServer server;
    std::atomic<bool> asked { false };
    server.Http().Get(".*", [&](const httplib::Request&, httplib::Response& response) {
        asked = true;
        response.status = 500;
    });
    server.Start();
    SetServer(L"OpenMeteoServer", server.Base());
    CWeatherDlg page;
    RunPage(page, [&] {
        InNextPage([&] {
            EXPECT_TRUE(PumpUntil([&] { return asked.load(); }));
            // The condition never holds, so this just pumps for 300 ms before cancelling.
            PumpUntil([] { return false; }, 300); // the failure arrives
            SoftKey(1);
        });
        Key(VK_RETURN);
        EXPECT_EQ(Selected().weather.time, 1782909900);
        EXPECT_EQ(page.List().Count(), 4);
        SoftKey(0);
    });
}

}
