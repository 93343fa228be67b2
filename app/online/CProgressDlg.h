#pragma once
// The progress page of one server job: a currency update, a data update or a weather fetch.
// It starts the job when it opens and shows the job's notifications as three lines of text,
// a progress bar and a busy animation. The job's success ends the page with ID_DONE (after
// a weather fetch the report has been copied into the selected city); a failure stays on
// screen until the user cancels (ID_CANCEL, or IDCANCEL from the system). The job is stopped
// and joined when the page's window goes, and freed with the page.
//
//     CProgressDlg progress;
//     progress.SetKind(CProgressDlg::eDataUpdate);
//     if (progress.Run(owner) == ID_DONE)
//         mask = progress.Job()->DataDownloaded();

#include "CPage.h"

#include <memory>
#include <string>

class CDataDownload;
class CWeatherService;

class CProgressDlg final : public CPage {
public:
    enum eKind { eCurrencyUpdate = 0, eDataUpdate = 1, eWeatherFetch = 2 };
    static constexpr UINT_PTR kAnimationTimer = 1000;
    static constexpr int kFrames = 10;

    CProgressDlg();
    ~CProgressDlg() override;

    // Makes the job of `kind` (before Run); a data or currency job checks what it downloads
    // with the time model's readers before installing it.
    void SetKind(eKind kind);
    eKind Kind() const { return m_kind; }
    // The data job (kinds 0 and 1), null otherwise; read DataDownloaded after ID_DONE.
    CDataDownload* Job() { return m_job.get(); }
    CWeatherService* Weather() { return m_weather.get(); }

    // What the page shows, for tests.
    const std::wstring& Line(int index) const { return m_lines[index]; }
    int Position() const { return m_position; }
    int BarWidth() const;
    int Frame() const { return m_frame; }

private:
    void OnInit() override;
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void StartJob();
    void OnNotice(UINT message, WPARAM wParam);
    void CopyWeatherReport();
    // Ends the animation and fills the bar: the job has stopped.
    void Stopped();
    void StopJob();
    RECT BarRect() const;
    void DrawBusy(HDC dc, const RECT& area) const;

    eKind m_kind { eDataUpdate };
    std::unique_ptr<CDataDownload> m_job;
    std::unique_ptr<CWeatherService> m_weather;
    std::wstring m_lines[3];
    int m_position { 0 };
    double m_scale { 0 }; // pixels per unit of progress; 0 while the size is unknown
    int m_frame { -1 };
};
