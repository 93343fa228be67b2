/*
 * Runs one weather fetch on the job thread. WeatherThreadProc opens the shared internet
 * connection. Fetch builds the URL for the chosen provider and downloads the answer through
 * m_transfer into a string. Read then hands that string either to an XML document walked by
 * ParseWeatherXML or to ParseOpenMeteo, and both fill m_report. The window follows along through
 * sent messages and progress steps 1 to 4. The text helpers turn XML element texts into numbers
 * and format positions for URLs without regard to locale.
 */
#include "CWeatherService.h"

#include "CConnectionManager.h"
#include "CXMLDOM.h"
#include "DownloadMessages.h"
#include "OpenMeteo.h"

#include "platform/Module.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>

namespace {

constexpr const wchar_t* kQueryPath = L"/auto/quillfernXML/geo/wx/index.hml?query=";
// What the weather screen shows, in its units: °C, km/h, hPa (= mbar), percent, and the days
// from the grid point's local midnight.
constexpr const wchar_t* kForecastFields =
    L"&current=temperature_2m,relative_humidity_2m,weather_code,pressure_msl,wind_speed_10m,wind_direction_10m"
    L"&daily=weather_code,temperature_2m_max,temperature_2m_min&forecast_days=7&timezone=auto"
    L"&timeformat=unixtime&temperature_unit=celsius&wind_speed_unit=kmh";
// Sent as the WM_DL_SIZE value, so progress counts these four steps (document ready, connected,
// downloaded, parsed) rather than bytes.
constexpr unsigned kSteps = 4;

// The child element's text; false when there is no such child.
bool GetText(XMLNODE node, const wchar_t* name, std::wstring& text)
{
    CXmlNode child = CXMLDOM::SelectSingleNode(node, name);
    return child && SUCCEEDED(XmlNodeText(child.get(), &text));
}

// Decimal integer as the C library reads one: leading blanks, a sign, digits up to the
// first other character; "-12abc" -> -12, "abc" -> 0. Clamped to the int range.
int ToInt(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - L'0'), 1LL << 32);
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A decimal number with a point, whatever the locale: "48.8566" -> 48.8566f; no number -> 0.
float ToFloat(const std::wstring& text)
{
    const std::string narrow = Device::ToUtf8(text);
    std::size_t i = narrow.find_first_not_of(" \t\r\n");
    if (i == std::string::npos)
        return 0;
    // std::from_chars takes a minus but not a plus, so a leading '+' is stepped over: "+1.5" reads
    // as 1.5.
    if (narrow[i] == '+')
        ++i;
    double value = 0;
    std::from_chars(narrow.data() + i, narrow.data() + narrow.size(), value);
    return float(value);
}

std::string Fixed2(float value)
{
    char text[64];
    // Fixed notation with two decimals, whatever the locale: 48.8566 gives "48.86"; 64 chars hold
    // even the largest float, which has 39 integer digits.
    const auto end = std::to_chars(text, text + sizeof text, double(value), std::chars_format::fixed, 2).ptr;
    return std::string(text, end);
}

}

// m_job gets the thread body and the cancel hook, each called with this; the provider and its
// server come from WeatherProvider's choice.
CWeatherService::CWeatherService()
    : m_job(WeatherThreadProc, CancelTransfer, this)
{
    SetProvider(WeatherProvider());
    m_transfer.SetSizeCap(kAnswerCap);
}

CWeatherService::~CWeatherService()
{
    Stop();
}

void CWeatherService::CancelTransfer(void* self)
{
    static_cast<CWeatherService*>(self)->m_transfer.Cancel();
}

// Also replaces m_server with that provider's configured address, so SetServer must come after
// SetProvider to take effect.
void CWeatherService::SetProvider(eWeatherProvider provider)
{
    m_provider = provider;
    m_server = provider == eWeatherXml ? WeatherServer() : OpenMeteoServer();
}

void CWeatherService::SetServer(const std::wstring& base)
{
    m_server = ServerBase(base);
}

std::wstring CWeatherService::QueryUrl(const std::wstring& base, float latitude, float longitude)
{
    return base + kQueryPath + Device::FromUtf8(Fixed2(latitude) + "," + Fixed2(longitude));
}

std::wstring CWeatherService::ForecastUrl(const std::wstring& base, float latitude, float longitude)
{
    return base + L"/v1/forecast?latitude=" + Device::FromUtf8(Fixed2(latitude)) + L"&longitude="
        + Device::FromUtf8(Fixed2(longitude)) + kForecastFields;
}

// Refused while a fetch runs; the position is stored before the thread starts, since the thread
// reads it.
bool CWeatherService::Start(HWND window, float latitude, float longitude)
{
    if (IsRunning())
        return false;
    m_latitude = latitude;
    m_longitude = longitude;
    return m_job.Start(window);
}

void CWeatherService::Stop()
{
    m_job.Stop();
}

// Runs on the fetch thread. A missing connection manager or a failed connection sends
// WM_DL_NOCONNECTION. Once connected, the connection is closed after Fetch whatever its outcome,
// and also when a stop came first.
DWORD CWeatherService::WeatherThreadProc(void* self)
{
    auto* me = static_cast<CWeatherService*>(self);
    CConnectionManager* connection = CSingleton<CConnectionManager>::InstancePtr();
    if (!connection || !connection->CreateInternetConnection(nullptr)) {
        me->Notify(WM_DL_NOCONNECTION);
        return 0;
    }
    if (!me->Stopping())
        me->Fetch();
    connection->DisconnectInternetConnection();
    return 0;
}

// Stopping ends the fetch without a word; every other end sends its final message.
void CWeatherService::Fetch()
{
    Notify(WM_DL_CONNECTED);
    Notify(WM_DL_SIZE, kSteps);
    Notify(WM_DL_NAME, 0);
    std::optional<CXMLDOM> document; // only the XML answer is read into one
    // Only the XML provider needs a document; when it cannot be created the fetch ends here
    // without a message.
    if (m_provider == eWeatherXml && !document.emplace().Created())
        return;
    Notify(WM_DL_PROGRESS, 1);
    const std::wstring url = m_provider == eWeatherXml ? QueryUrl(m_server, m_latitude, m_longitude)
                                                      : ForecastUrl(m_server, m_latitude, m_longitude);
    CConnectionManager* manager = CSingleton<CConnectionManager>::InstancePtr();
    if (!m_transfer.SetSource(url.c_str())
        || !m_transfer.ConnectToSource(manager ? static_cast<void*>(*manager) : nullptr)) {
        // After a stop the failure comes from the cancelled transfer, so nothing is reported.
        if (!Stopping())
            Notify(WM_DL_NOCONNECTION);
        return;
    }
    Notify(WM_DL_PROGRESS, 2);
    if (Stopping())
        return;
    // The UTF-8 bytes go to the parser as they came: no wide copy of the whole answer.
    std::string answer;
    if (!m_transfer.DownloadToBuffer(answer)) {
        if (!Stopping())
            Notify(WM_DL_FAILED);
        return;
    }
    if (Stopping())
        return;
    Notify(WM_DL_PROGRESS, 3);
    // document is set only for the XML provider, which is how Read picks its parser.
    if (!Read(answer, document ? &*document : nullptr)) {
        // Not an answer: say so, or the progress screen would wait for ever.
        Notify(WM_DL_FAILED);
        return;
    }
    Notify(WM_DL_COMPLETE);
}

bool CWeatherService::Read(const std::string& answer, CXMLDOM* document)
{
    if (document) {
        // The std::string binds to the string_view overload of LoadXML, so the parser gets the
        // UTF-8 bytes directly.
        if (!document->LoadXML(answer))
            return false;
        Notify(WM_DL_PROGRESS, 4);
        // Any well-formed document counts as an answer, even one with none of the expected
        // elements.
        ParseWeatherXML(*document);
        return true;
    }
    // A refused answer leaves the report as it was.
    if (!ParseOpenMeteo(answer, m_report))
        return false;
    Notify(WM_DL_PROGRESS, 4);
    return true;
}

void CWeatherService::ParseWeatherXML(CXMLDOM& document)
{
    std::wstring text;
    if (CXmlNode now = CXMLDOM::SelectSingleNode(document.Document(), L"location/forecast/current_conditions")) {
        XMLNODE node = now.get();
        if (GetText(node, L"epoch", text))
            m_report.time = ToInt(text);
        if (GetText(node, L"lat", text))
            m_report.latitude = ToFloat(text);
        if (GetText(node, L"lon", text))
            m_report.longitude = ToFloat(text);
        if (GetText(node, L"temperature", text))
            m_report.temperature = std::int8_t(ToInt(text) & 0xFF);
        if (GetText(node, L"cond", text))
            m_report.condition = CondToEnum(Device::ToUtf8(text).c_str());
        if (GetText(node, L"winds", text))
            m_report.windSpeed = BYTE(ToInt(text) & 0xFF);
        if (GetText(node, L"windd", text))
            m_report.windDirection = DirToEnum(Device::ToUtf8(text).c_str());
        if (GetText(node, L"pres", text))
            m_report.pressure = WORD(ToInt(text) & 0xFFFF);
        if (GetText(node, L"humid", text))
            m_report.humidity = BYTE(ToInt(text) & 0xFF);
    }
    CXmlNodeList days = CXMLDOM::SelectNodes(document.Document(), L"location/forecast/simpleforecast/forecastday");
    long count = 0;
    if (!days || FAILED(XmlListLength(days.get(), &count)))
        return;
    for (long k = 0; k < count; ++k) {
        XMLNODE item = nullptr;
        // Any result but S_OK, including a non-error one, ends the walk.
        if (XmlListItem(days.get(), k, &item) != S_OK)
            return;
        const CXmlNode day(item);
        if (!GetText(day.get(), L"period", text))
            continue;
        const int period = ToInt(text);
        // A period outside 1 to 8 stops the walk, so later days in the list are not read. Period 8
        // is passed over, and period 1 fills days[0].
        if (period < 1 || period > 8)
            return; // ends the walk
        if (period == 8)
            continue; // there is no eighth day
        CWeatherEntry& entry = m_report.days[period - 1];
        // This method only sets valid, so a day absent from this answer keeps its earlier flag and
        // values.
        entry.valid = true;
        if (GetText(day.get(), L"epoch", text))
            entry.time = ToInt(text);
        if (GetText(day.get(), L"high", text))
            entry.high = std::int8_t(ToInt(text) & 0xFF);
        if (GetText(day.get(), L"low", text))
            entry.low = std::int8_t(ToInt(text) & 0xFF);
        if (GetText(day.get(), L"icon", text))
            entry.condition = CondToEnum(Device::ToUtf8(text).c_str());
    }
}
