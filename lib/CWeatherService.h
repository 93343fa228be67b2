#pragma once
// Fetches the current weather and a short forecast for a position from one of two weather
// sources (an answer of at most kAnswerCap bytes), fills a CWeatherReport, and reports to a
// window with the WM_DL_* messages (DownloadMessages.h). One object serves one fetch.
//
// The source is the registry's choice (WeatherProvider, Servers.h): the open source's JSON
// forecast by default, or the XML weather service.
//
// The window thread calls Start, Stop, GetWeatherReport (after WM_DL_COMPLETE was
// handled) and the destructor.

#include "CDownloadFile.h"
#include "CJobThread.h"
#include "CWeatherReport.h"
#include "Servers.h"

#include "platform/Windows.h"

#include <string>

class CXMLDOM;

class CWeatherService {
public:
    // A real answer is a few kilobytes; a larger one fails the fetch.
    static constexpr unsigned long kAnswerCap = 1ul << 20;

    CWeatherService();
    ~CWeatherService(); // Stop and join
    CWeatherService(const CWeatherService&) = delete;
    CWeatherService& operator=(const CWeatherService&) = delete;

    // Starts the fetch thread for the position; false when it cannot start.
    bool Start(HWND window, float latitude, float longitude);
    // Cancels the transfer and joins the fetch thread, handling its sent messages meanwhile;
    // from inside the handler of one of them it only signals (see CJobThread).
    void Stop();
    CWeatherReport& GetWeatherReport() { return m_report; }
    bool IsRunning() const { return m_job.IsRunning(); }

    // Fills the report from an answer; elements not found keep their values.
    void ParseWeatherXML(CXMLDOM& document);

    // For tools and tests: another source (with its configured address), another address
    // (base URL) for the source in use, shorter waits.
    void SetProvider(eWeatherProvider provider);
    eWeatherProvider Provider() const { return m_provider; }
    void SetServer(const std::wstring& base);
    void SetTimeouts(const CDownloadFile::Timeouts& timeouts) { m_transfer.SetTimeouts(timeouts); }

    // The query URL: base + "/auto/quillfernXML/geo/wx/index.hml?query=" + "48.86,2.35"
    // (two decimals, a point whatever the locale).
    static std::wstring QueryUrl(const std::wstring& base, float latitude, float longitude);
    // The open source's forecast URL: base + "/v1/forecast?latitude=59.33&longitude=18.07&…".
    static std::wstring ForecastUrl(const std::wstring& base, float latitude, float longitude);

private:
    static DWORD WeatherThreadProc(void* self);
    static void CancelTransfer(void* self);
    void Fetch();
    // Reads a downloaded answer into the report (the XML one through `document`); false
    // when it is not an answer.
    bool Read(const std::string& answer, CXMLDOM* document);
    LRESULT Notify(UINT message, WPARAM wParam = 0) { return m_job.Notify(message, wParam); }
    bool Stopping() const { return m_job.Stopping(); }

    CWeatherReport m_report;
    float m_latitude { 0 };
    float m_longitude { 0 };
    eWeatherProvider m_provider { eOpenMeteo };
    std::wstring m_server;
    CDownloadFile m_transfer;
    CJobThread m_job; // last: joined before the members it uses go
};
