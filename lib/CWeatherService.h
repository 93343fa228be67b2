#pragma once
// Fetches the current weather and a short forecast for a position from the weather web
// service (an XML answer), fills a CWeatherReport, and reports to a window with the
// WM_DL_* messages (DownloadMessages.h). One object serves one fetch.
//
// The window thread calls Start, Stop, GetWeatherReport (after WM_DL_COMPLETE was
// handled) and the destructor.

#include "CDownloadFile.h"
#include "CWeatherReport.h"

#include "platform/Windows.h"

#include <atomic>
#include <string>

class CXMLDOM;

class CWeatherService {
public:
    CWeatherService();
    ~CWeatherService(); // Stop
    CWeatherService(const CWeatherService&) = delete;
    CWeatherService& operator=(const CWeatherService&) = delete;

    // Starts the fetch thread for the position; false when it cannot start.
    bool Start(HWND window, float latitude, float longitude);
    // Cancels the transfer and joins the fetch thread, handling its sent messages meanwhile.
    void Stop();
    CWeatherReport& GetWeatherReport() { return m_report; }
    bool IsRunning() const;

    // Fills the report from an answer; elements not found keep their values.
    void ParseWeatherXML(CXMLDOM& document);

    // For tools and tests: another service address (base URL) and shorter waits.
    void SetServer(const std::wstring& base);
    void SetTimeouts(const CDownloadFile::Timeouts& timeouts) { m_transfer.SetTimeouts(timeouts); }

    // The query URL: base + "/auto/quillfernXML/geo/wx/index.hml?query=" + "48.86,2.35"
    // (two decimals, a point whatever the locale).
    static std::wstring QueryUrl(const std::wstring& base, float latitude, float longitude);

private:
    static DWORD WeatherThreadProc(void* self);
    void Fetch();
    LRESULT Notify(UINT message, WPARAM wParam = 0);

    HANDLE m_thread { nullptr };
    CWeatherReport m_report;
    float m_latitude { 0 };
    float m_longitude { 0 };
    HWND m_window { nullptr };
    std::wstring m_server;
    CDownloadFile m_transfer;
    std::atomic<bool> m_stop { false };
};
