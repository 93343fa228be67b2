/*
 * Runs one server job behind a page and turns the job's window messages into text lines, a bar
 * position and an animation frame. SetKind must come before the page opens, because OnInit starts
 * whichever job pointer SetKind filled. SetKind resets both pointers, so only one job exists at a
 * time. A 100 ms timer advances m_frame and repaints. The job's WM_DL_ notices go to OnNotice,
 * which either ends the page on completion or calls Stopped on failure. Cancel, window destruction
 * and the destructor all stop the job.
 */
#include "CProgressDlg.h"

#include "CAppSettings.h"
#include "ResourceIds.h"
#include "ProgramGlobals.h"

#include "CAppFonts.h"
#include "Scale.h"
#include "ZoneDataCheck.h"

#include "CDataDownload.h"
#include "CWeatherService.h"
#include "DownloadMessages.h"

#include "platform/Gdi.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

CProgressDlg::CProgressDlg() : CPage(IDR_CANCEL)
{
    m_lines[0] = LoadText(IDS_PLEASE_WAIT);
    m_lines[1] = LoadText(IDS_CONNECTING);
    // Back maps to ID_CANCEL, which OnCommand treats as leaving and stops the job.
    SetBackCommand(ID_CANCEL);
}

CProgressDlg::~CProgressDlg()
{
    // Stops the job even when WM_DESTROY never ran; StopJob only touches the pointers that are
    // set.
    StopJob();
}

void CProgressDlg::SetKind(eKind kind)
{
    m_kind = kind;
    // Both jobs are dropped before one is made, so calling SetKind twice leaves only the last
    // kind's job.
    m_job.reset();
    m_weather.reset();
    if (kind == eWeatherFetch) {
        m_weather = std::make_unique<CWeatherService>();
        return;
    }
    m_job = std::make_unique<CDataDownload>();
    m_job->SetMode(kind == eCurrencyUpdate ? CDataDownload::eCurrency : CDataDownload::eData);
    m_job->SetZoneDataCheck(CheckZoneData);
}

void CProgressDlg::OnInit()
{
    // Ten frames at 100 ms give one turn of the busy circle per second.
    SetTimer(Handle(), kAnimationTimer, 100, nullptr);
    StartJob();
}

void CProgressDlg::StartJob()
{
    // With neither job made, or a weather page without a selected city, started stays true and the
    // page just waits.
    bool started = true;
    if (m_job) {
        started = m_job->Start(Handle());
    } else if (m_weather) {
        // Only a city has a position to ask about; otherwise the page waits to be cancelled.
        CPlaceList& places = CAppSettings::Instance().Places();
        // The lock is held while the selected place is read and its coordinates are passed on.
        CPlaceListLock lock(places);
        if (places.IsSelectedCity()) {
            // The cast to CCityPlace relies on the IsSelectedCity test just above.
            const auto& city = static_cast<const CCityPlace&>(*places.GetPlace(places.GetSelected()));
            started = m_weather->Start(Handle(), city.latitude, city.longitude);
        }
    }
    // A job that could not start says nothing: show it as failed rather than connecting for ever.
    if (!started)
        OnNotice(WM_DL_FAILED, 0);
}

void CProgressDlg::StopJob()
{
    if (m_job)
        m_job->Stop();
    if (m_weather)
        m_weather->Stop();
}

LRESULT CProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        // Other timers fall through to the base page.
        if (wParam != kAnimationTimer)
            break;
        // m_frame starts at -1, so the first tick shows frame 0, and after 9 it wraps back to 0.
        m_frame = (m_frame + 1) % kFrames;
        // FALSE stops the background from being erased before the repaint.
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_DL_CONNECTED:
    case WM_DL_SIZE:
    case WM_DL_NAME:
    case WM_DL_PROGRESS:
    case WM_DL_FILEDONE:
    case WM_DL_COMPLETE:
    case WM_DL_FAILED:
    case WM_DL_NOCONNECTION:
        OnNotice(message, wParam);
        return 0;
    case WM_DESTROY:
        // The timer and job are stopped while the window handle still exists, before the base page
        // handles the destroy.
        KillTimer(Handle(), kAnimationTimer);
        StopJob();
        break;
    default: break;
    }
    return CPage::WindowProc(message, wParam, lParam);
}

void CProgressDlg::OnNotice(UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_DL_CONNECTED: m_lines[1] = LoadText(IDS_CONNECTED); break;
    case WM_DL_SIZE:
        // An unknown length leaves the bar empty; the busy animation shows the work.
        m_position = 0;
        // Worked: a bar 174 pixels wide and a size of 870 give 0.2 pixels per unit, so progress
        // 435 moves the bar to 87.
        m_scale = wParam ? double(BarWidth()) / double(wParam) : 0.0;
        m_lines[0] = LoadText(IDS_DOWNLOADING);
        break;
    case WM_DL_NAME:
        if (m_kind == eWeatherFetch)
            m_lines[2] = LoadText(IDS_WEATHER_DATA);
        else if (wParam)
            m_lines[2] = reinterpret_cast<const WCHAR*>(wParam);
        break;
    case WM_DL_PROGRESS:
        // The clamp keeps progress past the announced size inside the bar; with m_scale 0 the
        // position stays 0.
        m_position = std::min(BarWidth(), int(double(wParam) * m_scale));
        break;
    case WM_DL_FILEDONE:
        m_position = BarWidth();
        m_lines[0] = LoadText(IDS_DONE);
        break;
    case WM_DL_COMPLETE:
        m_lines[0] = LoadText(IDS_COMPLETE);
        m_lines[1].clear();
        KillTimer(Handle(), kAnimationTimer);
        InvalidateRect(Handle(), nullptr, FALSE);
        if (m_kind == eWeatherFetch)
            CopyWeatherReport();
        End(ID_DONE);
        // Returns early because the repaint was already requested above.
        return;
    case WM_DL_FAILED:
    case WM_DL_NOCONNECTION:
        m_lines[0] = LoadText(message == WM_DL_FAILED ? IDS_SERVER_ERROR : IDS_CONNECTION_FAILED);
        m_lines[1] = LoadText(IDS_TRY_LATER);
        // The page stays open with a full bar and no busy dots until the user cancels.
        Stopped();
        break;
    // Unknown messages change nothing, so no repaint is requested.
    default: return;
    }
    InvalidateRect(Handle(), nullptr, FALSE);
}

void CProgressDlg::CopyWeatherReport()
{
    if (!m_weather)
        return;
    CPlaceList& places = CAppSettings::Instance().Places();
    CPlaceListLock lock(places);
    if (places.IsSelectedCity())
        static_cast<CCityPlace&>(*places.GetPlace(places.GetSelected())).weather = m_weather->GetWeatherReport();
}

void CProgressDlg::Stopped()
{
    KillTimer(Handle(), kAnimationTimer);
    m_position = BarWidth();
    // DrawBusy reads -1 as "no animation".
    m_frame = -1;
}

void CProgressDlg::OnCommand(WORD command)
{
    // All other commands, including the menu's, are ignored here.
    if (command != ID_CANCEL && command != IDCANCEL)
        return;
    StopJob(); // the user left: nothing more is fetched or installed
    End(command);
}

RECT CProgressDlg::BarRect() const
{
    const RECT body = Body();
    // Worked at 96 dpi: a body 240 wide from x 0 gives a bar from 16 to 192 (margin 16, busy room
    // 24, gap 8), whose inner width BarWidth gives as 174.
    const int middle = body.top + (body.bottom - body.top) / 2;
    const int height = ScaleY(12);
    const int margin = ScaleX(16);
    const int busy = ScaleX(24); // room for the busy animation on the right
    return RECT { body.left + margin, middle + ScaleY(16), body.right - margin - busy - ScaleX(8),
                  middle + ScaleY(16) + height };
}

int CProgressDlg::BarWidth() const
{
    const RECT bar = BarRect();
    // Subtracts two pixels for the one-pixel frame on each side, and never goes below 0 on a
    // narrow body.
    return std::max(0, int(bar.right - bar.left) - 2);
}

void CProgressDlg::PaintBody(HDC dc, const RECT& body)
{
    CAppSettings& settings = CAppSettings::Instance();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings.Colour(eTextColour));
    HGDIOBJ oldFont = SelectObject(dc, CAppFonts::Instance().Bold9());
    const int third = (body.bottom - body.top) / 3;
    const int lineHeight = ScaleY(20);
    // The line tops sit a sixth down, one line above the middle, and five sixths down: a 300-pixel
    // body with 20-pixel lines puts them at 50, 130 and 250.
    const int tops[3] = { body.top + third / 2, body.top + (body.bottom - body.top) / 2 - lineHeight,
                          body.top + 2 * third + third / 2 };
    for (int i = 0; i < 3; ++i) {
        RECT line { body.left + ScaleX(4), tops[i], body.right - ScaleX(4), tops[i] + lineHeight };
        DrawTextW(dc, m_lines[i].c_str(), -1, &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (i == 0)
            SelectObject(dc, CAppFonts::Instance().Regular9());
    }
    SelectObject(dc, oldFont);

    // The bar: a frame in the text colour, filled with the theme's glossy highlight up to the
    // position.
    const RECT bar = BarRect();
    HPEN pen = CreatePen(PS_SOLID, 1, settings.Colour(eTextColour));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The null brush makes Rectangle draw only the frame and leave the inside for the fill.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, bar.left, bar.top, bar.right, bar.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // The pen is deselected before it is deleted, since a GDI object still selected into a DC must
    // not be deleted.
    DeleteObject(pen);
    if (m_position > 0) {
        // The fill sits one pixel inside the frame and never reaches past BarWidth.
        const RECT fill { bar.left + 1, bar.top + 1, bar.left + 1 + std::min(m_position, BarWidth()), bar.bottom - 1 };
        // The strip is requested at the full inner width, then drawn only into the filled
        // rectangle.
        settings.HighlightStrip(BarWidth(), int(fill.bottom - fill.top)).BlitPart(dc, fill, 0, 0);
    }
    const int size = ScaleX(20);
    const RECT busy { bar.right + ScaleX(8), (bar.top + bar.bottom - size) / 2, bar.right + ScaleX(8) + size,
                      (bar.top + bar.bottom + size) / 2 };
    DrawBusy(dc, busy);
}

// Ten squares round a circle; the current frame's dot is drawn in the text colour, the two
// before it fading, the rest dim.
void CProgressDlg::DrawBusy(HDC dc, const RECT& area) const
{
    // Nothing is drawn before the first tick or after Stopped.
    if (m_frame < 0)
        return;
    const CAppSettings& settings = CAppSettings::Instance();
    const int cx = (area.left + area.right) / 2;
    const int cy = (area.top + area.bottom) / 2;
    const int radius = (area.right - area.left) / 2;
    // The dot is a third of the radius but at least 2 pixels: a 20-pixel area gives radius 10 and
    // dot 3.
    const int dot = std::max(2, radius / 3);
    static constexpr double kStep = 6.283185307179586 / kFrames;
    for (int i = 0; i < kFrames; ++i) {
        // age counts how many ticks ago dot i was current. With m_frame 2, dot 2 has age 0, dots 1
        // and 0 have ages 1 and 2 (accent), and dot 3 has age 9 (dim).
        const int age = (m_frame - i + kFrames) % kFrames;
        const COLORREF colour = age == 0 ? settings.Colour(eTextColour)
                                : age < 3 ? settings.Colour(eAccentText) : settings.Colour(eDimText);
        // Dot 0 is at the top and the index runs clockwise. The circle is half a dot smaller than
        // the radius so the squares stay inside the area: 9 pixels in the 20-pixel example.
        const int x = cx + int(std::lround((radius - dot / 2) * std::sin(i * kStep)));
        const int y = cy - int(std::lround((radius - dot / 2) * std::cos(i * kStep)));
        const RECT square { x - dot / 2, y - dot / 2, x - dot / 2 + dot, y - dot / 2 + dot };
        // Each square gets its own brush, deleted at once; FillRect needs no selection.
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &square, brush);
        DeleteObject(brush);
    }
}
